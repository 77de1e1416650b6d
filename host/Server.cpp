/*
 * Runs the host process from its start to its exit. The state file and then the boot files are
 * loaded as patches, the agent is started, and lines of standard input are answered on standard
 * output until the input ends. Refusals are gathered in exitStatus, which the process ends with;
 * what cannot be saved goes to fail, which ends it at once.
 */
#include "host/Server.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "host/AgentLibrary.h"
#include "host/Files.h"
#include "host/Refusal.h"
#include "vek/Diagnostics.h"

namespace Host {
namespace {

volatile std::sig_atomic_t exitStatus = EXIT_SUCCESS;

void setUpSignals() {
  // A signal handler may call _exit but not exit, which would run the atexit functions in the
  // middle of whatever was interrupted.
  for (const int stop : {SIGTERM, SIGINT}) std::signal(stop, [](int) { _exit(exitStatus); });
  // The write that fails tells more.
  for (const int writeError : {SIGPIPE, SIGXFSZ}) std::signal(writeError, SIG_IGN);
}

// The agent may call exit() in the middle of its work.
void flushAtExit(Zerith::AttrLog& log) {
  // atexit takes a function without captures, so the log is reached through a static, which the
  // first call sets.
  static Zerith::AttrLog* const flushed = &log;
  std::atexit([] { flushed->flush(); });
}

}  // namespace

void reportRefusal(std::string_view reason) {
  exitStatus = refusedStatus;
  Vek::printDiagnostic("orvo-host: " + std::string(reason));
}

Server::Server(Options options)
    : options_(std::move(options)), input_(STDIN_FILENO, RequestHandler::longestLine) {
  readable_.onReady([this] {
    if (!input_.fill()) reportRefusal(Refusal::fromErrno("standard input").what());
  });
}

void Server::run() {
  reserveStandardDescriptors();
  setUpSignals();
  try {
    start();
    serve();
  } catch (const Refusal& error) {
    reportRefusal(error.what());
  } catch (const AgentBase::StartupError& error) {
    reportRefusal(error.what());
  }
  if (stateFile_) stateFile_->stopRewriting();
  std::exit(exitStatus);
}

void Server::start() {
  requireSeparateLog();
  Runtime& runtime = runtime_.emplace(loadAgent(options_.agent, Runtime::agentName));
  if (options_.state) {
    stateFile_ = Vek::make<StateFile>(*options_.state, [this](const std::string& reason, bool isSaved) {
      isSaved ? reportRefusal(reason) : fail(reason);
    });
    stateFile_->load(runtime);
  }
  // Boot files come after the saved state, so where both set an attribute, the boot file's value
  // stands.
  for (const std::string& path : options_.bootFiles) loadBootFile(path);
  logCopier_ = Vek::make<LogCopier>(options_.log, [this](const std::string& reason, bool readerHasLeft) {
    readerHasLeft ? reportRefusal(reason) : fail(reason);
  });

  // No file is changed until the agent has accepted its state.
  runtime.start();
  if (stateFile_) {
    stateFile_->rewrite(runtime.entityManager());
    // Attached only after the rewrite, so that later changes are appended to a file that holds the
    // whole state.
    runtime.attrLog().journalIs(stateFile_.get());
  }
  logCopier_->start(runtime.attrLog());
  flushAtExit(runtime.attrLog());
}

// The log is emptied at the start.
void Server::requireSeparateLog() const {
  namespace fs = std::filesystem;
  if (!options_.log) return;
  std::vector<std::string> inputs = options_.bootFiles;
  if (options_.state) inputs.push_back(*options_.state);
  std::error_code ignored;
  // Two spellings of one file become the same path here, through links and dots. After an error
  // the path is empty, and then matches no input.
  const fs::path log = fs::weakly_canonical(fs::absolute(*options_.log, ignored), ignored);
  for (const std::string& input : inputs) {
    if (log.empty() || log != fs::weakly_canonical(fs::absolute(input, ignored), ignored)) continue;
    throw Refusal(input, "cannot be the attribute log as well");
  }
}

void Server::loadBootFile(const std::string& path) {
  const std::string text = readFile(path);
  try {
    runtime_->patch(Json::parseFile(text));
  } catch (const Refusal& error) {
    throw Refusal(path, error.what());
  }
}

void Server::serve() {
  requests_.emplace(*runtime_);
  while (!input_.isAtEnd()) {
    awaitInput();
    while (const auto line = input_.next()) serveLine(*line);
  }
  // A last line without a line end is a request too.
  if (!input_.rest().empty()) serveLine(input_.rest());
  runtime_->settle();
}

// Input is watched only here: more of it must not keep a request from settling.
void Server::awaitInput() {
  readable_.watch(STDIN_FILENO, POLLIN);
  Vek::activityManager().turn(Vek::endOfTime);
  readable_.stop();
}

void Server::serveLine(std::string_view line) {
  // Until writeAnswer clears this, a failure to save makes fail answer the line with an @error.
  owesAnswer_ = true;
  std::string answer = requests_->answer(line);
  if (requests_->hasRefused()) exitStatus = refusedStatus;
  writeAnswer(std::move(answer));
  Vek::activityManager().turn(0);
}

void Server::writeAnswer(std::string answer) {
  owesAnswer_ = false;
  if (!canAnswer_ || writeAll(STDOUT_FILENO, answer += '\n')) return;
  // Later requests are still carried out, but no more answers are tried.
  canAnswer_ = false;
  reportRefusal(Refusal::fromErrno("standard output").what());
}

void Server::fail(const std::string& reason) {
  reportRefusal(reason);
  // If it was the state file that failed, it has already closed its file, so this writes nothing
  // and does not lead back here.
  if (stateFile_) stateFile_->flush();
  if (owesAnswer_) writeAnswer(requests_->refusal(reason));
  _exit(refusedStatus);
}

}  // namespace Host
