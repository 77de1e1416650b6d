#pragma once

// Short ways to configure VLANs and ports, and to read what comes of them.

#include <string>

#include "support/Switch.h"

namespace Testing {

PatchText vlan(int vlanId, const PatchText& attributes = "{}");
PatchText port(const std::string& name, const PatchText& attributes = "{}");
PatchText dynamicSource(const std::string& name, const PatchText& attributes);
PatchText client(const std::string& name, const PatchText& attributes);
// The Ethernet configuration and status that a routed port needs for an internal VLAN.
PatchText routable(const std::string& name);
PatchText vlanIntf(const std::string& name, const PatchText& attributes = "{}");
// All of them as one patch, in which null is not possible.
PatchText all(std::initializer_list<PatchText> patches);

// As "Cpu:tagged Ethernet1 Ethernet2:tagged:receive"; "no VLAN" if there is none.
std::string members(const Switch& sw, int vlanId);
// As "trunk 10": the mode and the native VLAN.
std::string modeAndNative(const Switch& sw, const std::string& name);

template <class... Parts>
Json output(const Switch& sw, const Parts&... parts) {
  return sw.get("bridging/config", parts...);
}

// The lines that a restart writes to the bridging configuration.
std::vector<Json> writtenByRestart(Switch& sw);

// The traces up to that level that the patch causes.
std::string tracesOf(Switch& sw, int level, const PatchText& patch);
// How often the text stands in them.
int countOf(const std::string& traces, const std::string& text);

}  // namespace Testing
