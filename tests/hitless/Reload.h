/*
 * Builds the patches with which the hitless reload tests play the surroundings of the agent, and
 * reads its answer. An idle port consists of a configuration, a status and a PHY that refer to one
 * another; tests then request the shutdown, change the PHY state and collect the ports listed
 * under the cause.
 */
#pragma once

#include <set>
#include <string>

#include "support/Switch.h"

namespace Testing {

inline constexpr const char* causePath = "interface/errdisable/cause/hitless-reload-down";
inline constexpr const char* clientStatusPath = "wup/status/errdisableNotconnectIntfsStatus";
inline constexpr const char* phyDirPath = "hardware/phy/status/generic/all";

inline PatchText shutdownRequest(bool initiated = true) {
  return at("wup/cli/config", Json{{"errdisableNotconnectIntfsInitiated", initiated}});
}

// The key "phy-" + port must match the one in idlePort(), or the state lands on a PHY without a
// port.
inline PatchText phyState(const std::string& port, const std::string& state) {
  return at(phyDirPath, Json{{"phyStatus", {{"phy-" + port, {{"phyState", state}}}}}});
}

// A port that is enabled but not connected, with its PHY. `status` and `config` are merged into it.
inline PatchText idlePort(const std::string& port, const Json& status = Json::object(),
                          const Json& config = Json::object()) {
  const char* const configPath = "interface/config/eth/phy/all";
  const char* const statusPath = "interface/status/eth/phy/all";
  Json portStatus{{"active", true}, {"linkStatus", "down"}};
  portStatus["intfConfig"]["@ref"] = {configPath, "intfConfig", port};
  // Replaces whole top-level attributes: {"intfConfig": null} removes the reference set above.
  portStatus.update(status);

  // Keeps the order of insertion, so the targets come before the references to them. A plain json
  // object sorts its keys and would put hardware/ ahead of interface/.
  nlohmann::ordered_json patch;
  patch[configPath]["intfConfig"][port] = config;
  patch[statusPath]["intfStatus"][port] = portStatus;
  patch[phyDirPath]["phyStatus"]["phy-" + port]["intfStatus"]["@ref"] = {statusPath, "intfStatus", port};
  return patch;
}

// The argument must contain "intfStatus", because operator[] on a const json cannot add a missing
// key.
inline std::set<std::string> portsOf(const Json& causeStatus) {
  std::set<std::string> ports;
  for (const auto& entry : causeStatus["intfStatus"].items()) ports.insert(entry.key());
  return ports;
}

}  // namespace Testing
