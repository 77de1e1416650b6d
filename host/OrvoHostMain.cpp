// orvo-host: loads the agent, and plays the rest of the switch as its standard input says. See docs/host.md.

#include <CLI/CLI.hpp>
#include <limits>
#include <utility>

#include "host/Refusal.h"
#include "host/Server.h"
#include "vek/Trace.h"

int main(int argc, char** argv) {
  Host::Options options;
  int traceLevel = Vek::traceLevelOff;
  const auto fileOption = [](CLI::Option* option, const char* typeName) {
    // CLI11 takes a text that is not empty as the reason to refuse the value.
    option->type_name(typeName)->check(
        [](const std::string& name) { return name.empty() ? "empty name" : ""; });
  };

  CLI::App app("Runs the Orvo bridging agent, and serves JSON requests on standard input, one a line.",
               "orvo-host");
  fileOption(app.add_option("--agent", options.agent, "The agent's library; by default that of this build"),
             "LIBRARY");
  fileOption(app.add_option("--state", options.state, "Keeps the state from one start to the next"), "FILE");
  fileOption(app.add_option("--log", options.log, "Gets the agent's changes, one patch a line"), "FILE");
  // Negative levels are refused; without the option the level stays at traceLevelOff.
  app.add_option("--trace", traceLevel, "Prints traces up to this level on standard error")
      ->type_name("LEVEL")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()).description(""));
  fileOption(app.add_option("BOOT_FILE", options.bootFiles, "A patch to apply before the agent starts"), "");
  // A request for help also arrives as an exception. CLI::Success derives from CLI::ParseError, so
  // it has to be caught first, or --help would be reported as a refusal.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    Host::reportRefusal(std::string(error.what()) + " (see --help)");
    return Host::refusedStatus;
  }

  // Set before the server is made, so that it holds for the server's constructor too.
  Vek::traceLevelIs(traceLevel);
  // The options are moved away here; app still points into them and must not parse again.
  const auto server = Vek::make<Host::Server>(std::move(options));
  server->run();
}
