#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support/AgentDescriptors.h"
#include "zerith/EntityManager.h"

// clang-format off
namespace Host { class Runtime; }
namespace Orvo { class Agent; }
// clang-format on

namespace Testing {

using Json = nlohmann::json;

inline constexpr const char* cliPath = "bridging/input/config/cli";
inline constexpr const char* cliSource = R"({"@type": "Bridging::Input::CliConfig",
    "vlanConfigPriority": 100, "switchIntfConfigPriority": 100, "fdbConfigPriority": 100})";

// A patch, as text or as a value. Text keeps the order of its keys and may have comments; a Json sorts them.
struct PatchText {
  PatchText(const char* json) : text(json) {}
  PatchText(std::string json) : text(std::move(json)) {}
  PatchText(const Json& json) : text(json.dump()) {}
  PatchText(const nlohmann::ordered_json& json) : text(json.dump()) {}

  std::string text;
};

// A whole patch, from the part of it that stands under a path.
PatchText at(std::string_view path, const PatchText& part);
// The same for the command-line source.
inline PatchText cli(const PatchText& part) { return at(cliPath, part); }

struct BootOptions {
  // Whether there is a command-line source, with all three priorities 100, before the boot patch.
  bool withCli = true;
  bool settle = true;
};

// The real agent on the real platform, in this process. The test plays every other agent:
//
//   Switch sw(cli(R"({"vlanConfig": {"10": {}}})"));
//   sw.patch(cli(R"({"vlanConfig": {"10": {"configuredName": "users"}}})"));
//   EXPECT_EQ(sw.get("bridging/config", "vlanConfig", 10, "configuredName"), "users");
//
// A patch that is refused throws, and so does a start that the agent refuses.
class Switch {
 public:
  explicit Switch(const PatchText& boot = "{}", BootOptions options = {});
  // Tears the agent down, which removes its kernel devices.
  ~Switch();

  // Applies the patch and settles.
  void patch(const PatchText& patch);
  // Only applies it: immediate reactors have run, deferred ones and clocks have not.
  void write(const PatchText& patch);
  void settle();
  // One turn of the event loop, with one time slice at most. Returns whether anything ran.
  bool turn();
  void advance(Vek::Seconds duration);

  // What @get answers. A key may be a text, a number, an interface id or an address.
  template <class... Parts>
  Json get(const std::string& path, const Parts&... parts) const {
    return getAt({path, Vek::valueToStrep(parts)...});
  }
  // Null when there is none of that type. What is written through it is logged as the agent's.
  template <class T>
  Vek::Ptr<T> entity(std::string_view path) const {
    return entityManager().getEntity<T>(path);
  }
  Orvo::Agent& agent() const;
  Zerith::EntityManager& entityManager() const;
  Host::Runtime& runtime() const { return *runtime_; }

  // The lines of the attribute log since the last call, or since the latest start.
  std::vector<Json> takeLog();
  std::string takeLogText();
  // A log that is not read fills its socket and closes the gate. Use turn() meanwhile: nothing settles.
  void logStalledIs(bool stalled);

  // As kill -9 and a start on the state file, with a patch in between. Outputs and kernel devices stay; the
  // old agent's sockets and namespace handles go. Throws while another Switch lives, whose would go too.
  void restart(const PatchText& whileDown = "{}", bool settle = true);
  // What a compact state file would hold.
  std::string snapshot() const;

 private:
  Json getAt(const std::vector<std::string>& address) const;
  void start(bool settle);
  void readLog();

  std::vector<std::unique_ptr<Host::Runtime>> killed_;
  AgentDescriptors descriptors_;
  std::unique_ptr<Host::Runtime> runtime_;
  std::string log_;
  bool logStalled_ = false;
};

// Each line of the text as a value.
std::vector<Json> parseLines(const std::string& text);

}  // namespace Testing
