#pragma once

// The kernel devices of subinterfaces and their parents: "et3_1.100" for Ethernet3/1.100.

#include "lanx/IntfId.h"
#include "vek/Types.h"

namespace Orvo {

Vek::String8 kernelDeviceName(Lanx::IntfId intfId);
// The empty id for a name that stands for no Ethernet or port-channel interface.
Lanx::IntfId getIntfIdFromKernelDeviceName(Vek::String8 deviceName);
bool isSubIntf(const Vek::String8& deviceName);

}  // namespace Orvo
