#pragma once

// Each patch has all the entries that the other agents make for one feature, and all that it needs to work.

#include <string>

#include "support/Switch.h"

namespace Testing {

// The bridge's address, and hardware that supports subinterfaces.
Json chassis();
// A VLAN and its interface.
Json vlanIntf(int vlanId);
// The interface `name` of a dynamic source.
Json dynamicVlanIntf(const std::string& name, const std::string& source);
// Also makes the parent routed and up.
Json subIntf(const std::string& name, int vlanId);
Json inNamespace(const std::string& name, const std::string& ns);

// The patch with null for each entry of a collection that it names.
Json removal(Json patch);
// One patch from several; the later one wins.
Json all(const std::vector<Json>& patches);

// The VLAN devices of a namespace by name, each with its id, address and MTU and whether it is up.
Json vlanDevices(const std::string& ns = "");
// The VLAN devices of every namespace, by namespace ("default" for the test's own) and name, each also with
// its base device and operational state. Base devices are those of the test's own namespace.
Json everyVlanDevice();

}  // namespace Testing
