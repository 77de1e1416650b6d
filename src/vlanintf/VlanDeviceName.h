#pragma once

// The VLAN interface "VlanN" has the kernel device "vlanN".

#include <optional>

#include "lanx/IntfId.h"
#include "vek/Types.h"

namespace Orvo {

// False for "Vlan0" and "Vlan4095", and for an interface of another kind.
bool hasVlanId(Lanx::IntfId intfId);

// Nothing unless the name starts with "vlan" and a number; the empty id if no interface has that number.
std::optional<Lanx::IntfId> intfIdFromVlanDeviceName(const Vek::String8& name);

}  // namespace Orvo
