#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "vek/DescriptorReactor.h"
#include "vek/NboAttrLog.h"
#include "zerith/PatchWriter.h"

namespace Zerith {

// Keeps the changes of the whole database, whoever makes them.
class Journal {
 public:
  virtual ~Journal() = default;
  virtual void append(std::string_view lines) = 0;
  virtual void flush() = 0;
};

// Sends each change that the agent makes in the tree over a socket, as one line. It never blocks and drops
// nothing: what the socket does not take waits here.
class AttrLog : public Vek::Machine, private Vek::Observer {
 public:
  // Throws std::system_error.
  explicit AttrLog(Vek::Ptr<EntityManager> entityManager);
  ~AttrLog() override;

  void journalIs(Journal* journal) { journal_ = journal; }

  // The other end of the socket, which does not block.
  int receiver() const { return receiver_.get(); }
  // Runs whenever there is more to receive. The event loop stands still during a time slice, so a reader in
  // this process has to read from here, or it would close the agent's gate however fast it is.
  void onSent(std::function<void()> handler) { onSent_ = std::move(handler); }

  // Calls one setter on behalf of another agent. What its reactors write is the agent's again.
  template <class Setter>
  void writeAsOtherAgent(const Setter& setter) {
    isOtherAgents_ = true;
    setter();
    isOtherAgents_ = false;
  }

  // Passes on all that waits, to the journal and as far as it takes it to the socket.
  void flush();
  // The bytes that the socket has not taken yet.
  size_t backlog() const { return queuedSize_ + lines_.size(); }
  // Whether every line has been received.
  bool isDrained() const;

 private:
  void onChange(const Vek::Entity& entity, Vek::AttributeId attribute, const void* key) override;
  void recordOtherAgents(const Vek::Entity& entity, Vek::AttributeId attribute, const void* key);
  void sendLines();
  void sendQueued();
  // Returns what the socket did not take.
  std::string_view send(std::string_view bytes);

  Vek::Ptr<EntityManager> entityManager_;
  PatchWriter writer_;
  Vek::Ptr<Vek::NboAttrLog::SocketOutSm> sender_;
  Vek::FileDescriptor receiver_;
  Vek::DescriptorReactor writable_{this};
  std::function<void()> onSent_;
  Journal* journal_ = nullptr;
  bool isOtherAgents_ = false;

  std::string lines_;              // Collected for one large send.
  std::deque<std::string> queue_;  // Older ones, which the socket had no room for.
  size_t queuedSize_ = 0;
};

}  // namespace Zerith
