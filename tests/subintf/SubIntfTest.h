/*
 * Supplies the patches and the fixture that the subinterface tests share. Small helpers each
 * describe one entry as JSON, all merges them into one patch, and boot starts a switch from the
 * result on top of a working base. The switch is empty until boot or emplace has run, and statusOf
 * and machine must not be called before that.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "agent/Agent.h"
#include "subintf/SubIntfSm.h"
#include "support/Kernel.h"
#include "support/Switch.h"

namespace Testing {

inline constexpr const char* bridgeMac = "02:00:00:00:00:01";
inline constexpr const char* statusPath = "interface/status/subintf";
inline constexpr const char* statusLocalPath = "cell/1/interface/status/subintf/local";

// Patches, each for one entry of one directory; null deletes it.
inline Json entry(const char* path, const char* collection, const std::string& name, const Json& value) {
  // For example, tag("Ethernet1.1", 10) gives {"interface/config/subintf": {"intfConfig":
  // {"Ethernet1.1": {"vlanId": 10}}}}.
  return {{path, {{collection, {{name, value}}}}}};
}
inline Json config(const std::string& name, const Json& value) {
  return entry("interface/config/subintf", "intfConfig", name, value);
}
inline Json status(const std::string& name, const Json& value) {
  return entry(statusPath, "intfStatus", name, value);
}
inline Json statusLocal(const std::string& name, const Json& value) {
  return entry(statusLocalPath, "intfStatusLocal", name, value);
}
inline Json hardware(const std::string& name, const Json& value) {
  return entry("interface/hardware/status/subintf", "intfStatus", name, value);
}
inline Json parent(const std::string& name, const Json& value) {
  return entry("interface/status/all", "intfStatus", name, value);
}
inline Json inNamespace(const std::string& name, const std::string& ns) {
  return entry("cell/1/interface/nsconfig", "intfNamespaceConfig", name, {{"netNsName", ns}});
}
inline Json tag(const std::string& name, int vlanId) { return config(name, {{"vlanId", vlanId}}); }
inline Json supported(bool value) {
  return {{"interface/hardware/capability", {{"subintfSupported", value}}}};
}
inline Json redundancy(const char* mode) {
  return {{"redundancy/status", {{"protocol", "stateful"}, {"mode", mode}}}};
}

// An explicit empty object, since a default Json is null and would delete the entry where this
// makes one without attributes.
inline const Json blank = Json::object();
inline const Json routedAndUp = {{"operStatus", "up"}, {"forwardingModel", "routed"}};
inline const Json programmed = {{"hardwareSuccess", true}};

// One patch from several; the later one wins.
inline Json all(std::initializer_list<Json> patches) {
  Json merged = blank;
  // Merging goes down into nested objects, so two patches for one entry keep the attributes of
  // both. A plain update would let the second replace the whole directory of the first. A null
  // replaces what came before it.
  for (const Json& patch : patches) merged.update(patch, /*merge_objects=*/true);
  return merged;
}

// Everything that a subinterface needs of its own to come up.
inline Json subIntf(const std::string& name, int vlanId) {
  return all({config(name, {{"encapType", "dot1q"}, {"vlanId", vlanId}}), status(name, blank),
              statusLocal(name, blank), hardware(name, programmed)});
}

// A switch that supports subinterfaces, with Ethernet1 up and routed.
class SubIntfTest : public ::testing::Test {
 protected:
  SubIntfTest() { Kernel::freshNetwork(); }

  void boot(const Json& patch) {
    // The caller's patch is last and so can override the base, for instance with supported(false).
    // An earlier switch is destroyed before the new one is made.
    sw.emplace(all({{{"bridging/config", {{"bridgeMacAddr", bridgeMac}}}},
                    supported(true),
                    parent("Ethernet1", routedAndUp),
                    patch}));
  }

  Json statusOf(const char* name, const char* attribute = "operStatus") const {
    return sw->get(statusPath, "intfStatus", name, attribute);
  }
  Orvo::SubIntfSm& machine() const { return *sw->agent().subIntfSm(); }

  std::optional<Switch> sw;
};

}  // namespace Testing
