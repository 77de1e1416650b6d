/*
 * Runs the agent inside a Host::Runtime in this process and drives it by patches. Boot patches are
 * written before start(), later ones by write(), with settle() to let the consequences run. Log
 * text gathers in log_ through readLog(), which the runtime's log calls back after sending, until
 * takeLogText() hands it over. restart() carries the state to a new runtime as the text of
 * snapshot().
 */
#include "support/Switch.h"

#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <utility>

#include "agent/Agent.h"
#include "host/Address.h"
#include "host/Runtime.h"

namespace Testing {
namespace {

// Goes up at the end of the constructor: if a boot patch or the start throws, no destructor runs
// to take it down again.
int liveSwitchCount = 0;

std::unique_ptr<Host::Runtime> newRuntime() {
  return std::make_unique<Host::Runtime>(Orvo::agentFactory(Host::Runtime::agentName));
}

}  // namespace

PatchText at(std::string_view path, const PatchText& part) {
  // The line break keeps a line comment at the end of the part from swallowing the closing brace.
  return "{" + Json(path).dump() + ":" + part.text + "\n}";
}

std::vector<Json> parseLines(const std::string& text) {
  std::vector<Json> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) values.push_back(Json::parse(line));
  return values;
}

Switch::Switch(const PatchText& boot, BootOptions options) : runtime_(newRuntime()) {
  if (options.withCli) write(cli(cliSource));
  write(boot);
  start(options.settle);
  ++liveSwitchCount;
}

Switch::~Switch() { --liveSwitchCount; }

void Switch::patch(const PatchText& patch) {
  write(patch);
  settle();
}

void Switch::write(const PatchText& patch) { runtime_->patch(Host::Json::parseFile(patch.text)); }
void Switch::settle() { runtime_->settle(); }
bool Switch::turn() { return Vek::activityManager().turn(0); }
void Switch::advance(Vek::Seconds duration) { runtime_->advance(duration); }

Orvo::Agent& Switch::agent() const { return static_cast<Orvo::Agent&>(runtime_->agent()); }
Zerith::EntityManager& Switch::entityManager() const { return runtime_->entityManager(); }

std::vector<Json> Switch::takeLog() { return parseLines(takeLogText()); }

std::string Switch::takeLogText() {
  runtime_->attrLog().flush();
  return std::exchange(log_, {});
}

void Switch::logStalledIs(bool stalled) {
  logStalled_ = stalled;
  // Does nothing when the log has just been stalled; when it is released, this takes what has
  // piled up.
  readLog();
}

void Switch::restart(const PatchText& whileDown, bool settle) {
  if (liveSwitchCount > 1) throw std::logic_error("a restart cannot tell its agent's sockets from another's");
  // Must come before the move below, since snapshot() reads through runtime_.
  std::istringstream state(snapshot());
  // A teardown would remove kernel devices, so the old agent only falls silent until the test ends. Its
  // sockets and namespace handles go now, as at a kill: they would keep a deleted namespace and its devices.
  agent().ownedNotificationActiveIs(false);
  runtime_->attrLog().hasNotificationActiveIs(false);
  // The callback reads through runtime_, which is null after the move and then the new runtime, so
  // the old log must not call it.
  runtime_->attrLog().onSent({});
  // killed_ is declared first and so destroyed last, after the new runtime and descriptors_.
  killed_.push_back(std::move(runtime_));
  descriptors_.kill();
  descriptors_ = AgentDescriptors();
  runtime_ = newRuntime();
  log_.clear();

  // Each line of the state is a patch of its own. They come before whileDown, so that it can
  // change or remove what they restore.
  for (std::string line; std::getline(state, line);) write(line);
  write(whileDown);
  start(settle);
}

std::string Switch::snapshot() const {
  std::string text;
  Zerith::PatchWriter(entityManager()).writeTree([&text](std::string_view line) { text += line; });
  return text;
}

Json Switch::getAt(const std::vector<std::string>& address) const {
  return Json::parse(Host::jsonAt(entityManager(), address));
}

void Switch::start(bool settle) {
  runtime_->start();
  runtime_->attrLog().onSent([this] { readLog(); });
  // The callback was set after the start, so what was sent during it is fetched here.
  readLog();
  if (settle) runtime_->settle();
}

void Switch::readLog() {
  char chunk[64 * 1024];
  while (!logStalled_) {
    const ssize_t size = read(runtime_->attrLog().receiver(), chunk, sizeof chunk);
    if (size <= 0) return;
    log_.append(chunk, static_cast<size_t>(size));
  }
}

}  // namespace Testing
