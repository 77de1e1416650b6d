/*
 * Turns observed changes into lines, hands them to the journal and passes them through a socket
 * pair to a reader. Lines gather in lines_ until the event loop finds the socket writable, a chunk
 * is full or flush is called. What the socket refuses moves to queue_, which goes out before
 * anything newer, so the order holds. Changes made for another agent reach the journal but not the
 * socket.
 */
#include "zerith/AttrLog.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace Zerith {
namespace {

constexpr size_t chunkSize = size_t{64} * 1024;

}  // namespace

AttrLog::AttrLog(Vek::Ptr<EntityManager> entityManager)
    : entityManager_(std::move(entityManager)), writer_(*entityManager_) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
    throw std::system_error(errno, std::generic_category(), "the attribute log's socket");
  }
  sender_ = Vek::make<Vek::NboAttrLog::SocketOutSm>(Vek::FileDescriptor(ends[0]));
  receiver_.reset(ends[1]);
  writable_.onReady([this] { flush(); });
  Vek::NboAttrLog::top().socketOutSmIs(entityManager_->attrLogName(), sender_);
  entityManager_->root()->observerIs(this);
}

AttrLog::~AttrLog() {
  entityManager_->root()->observerIs(nullptr);
  auto& connections = Vek::NboAttrLog::top();
  const Vek::Name& name = entityManager_->attrLogName();
  // Another connection may have taken this name since; that one stays.
  if (connections.socketOutSm(name) == sender_) connections.socketOutSmDel(name);
}

void AttrLog::flush() {
  if (journal_) journal_->flush();
  sendLines();
  // With nothing left to send, a writable socket would keep calling for no reason. onChange starts
  // the watch again with the first line it collects.
  if (queue_.empty()) writable_.stop();
}

bool AttrLog::isDrained() const {
  char next = 0;
  return backlog() == 0 && recv(receiver(), &next, sizeof next, MSG_PEEK) <= 0;
}

void AttrLog::onChange(const Vek::Entity& entity, Vek::AttributeId attribute, const void* key) {
  // The agent may write between a system call and its look at errno.
  const Vek::ErrnoKeeper errnoKeeper;
  // The flag is taken back before anything else, so changes that reactors make within the same
  // setter count as the agent's own.
  if (std::exchange(isOtherAgents_, false)) return recordOtherAgents(entity, attribute, key);

  const size_t start = lines_.size();
  if (start == 0) writable_.watch(sender_->descriptor(), POLLOUT);
  writer_.appendChange(lines_, entity, attribute, key);
  if (journal_) journal_->append(std::string_view(lines_).substr(start));
  if (lines_.size() >= chunkSize) sendLines();
}

void AttrLog::recordOtherAgents(const Vek::Entity& entity, Vek::AttributeId attribute, const void* key) {
  if (journal_) {
    std::string line;
    writer_.appendChange(line, entity, attribute, key);
    journal_->append(line);
  } else {
    // The writer may hold the opening of a collection that this change removes, so it has to
    // forget it.
    writer_.skipChange();
  }
  // The reactors run next, and one of them may end the process without any flushing.
  if (entity.hasImmediateReactor(attribute)) flush();
}

void AttrLog::sendLines() {
  sendQueued();
  std::string_view rest = queue_.empty() ? send(lines_) : lines_;
  queuedSize_ += rest.size();
  while (!rest.empty()) {
    // A last chunk of 65,000 bytes takes 536 more to reach 65,536; of a rest of 1,000 bytes, the
    // other 464 open a new chunk.
    if (queue_.empty() || queue_.back().size() == chunkSize) queue_.emplace_back();
    const std::string_view part = rest.substr(0, chunkSize - queue_.back().size());
    queue_.back() += part;
    rest.remove_prefix(part.size());
  }
  lines_.clear();
}

void AttrLog::sendQueued() {
  for (; !queue_.empty(); queue_.pop_front()) {
    std::string& chunk = queue_.front();
    const size_t sent = chunk.size() - send(chunk).size();
    queuedSize_ -= sent;
    if (!chunk.erase(0, sent).empty()) return;
  }
}

std::string_view AttrLog::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(sender_->descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) break;
    bytes.remove_prefix(static_cast<size_t>(sent));
    // A reader in this process can empty the socket here, which makes room for the next round.
    if (onSent_) onSent_();
  }
  return bytes;
}

}  // namespace Zerith
