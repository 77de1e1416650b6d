#pragma once

#include "model/Interface.h"

namespace Interface {

// Brings an interface to its configured MTU, limited by the status's maxMtu and by `baseMtu`, the MTU of the
// device under it, unless they are 0.
//
// With `setDevice`, that is the device named Lanx::deviceName(intfId), through `socket`, an ioctl socket of
// its namespace (0 if there is none); one that has the MTU already is not written. If `active`, it is the
// status too, which shows the device's own MTU when the kernel refuses the new one. Returns false if the
// device did not get the MTU. `status` and `statusLocal` may be null.
bool syncMtu(const Vek::Ptr<IntfStatus>& status, const Vek::PtrConst<IntfStatusLocal>& statusLocal,
             const Vek::PtrConst<IntfConfig>& config, bool active, bool setDevice, int socket,
             uint32_t baseMtu);

}  // namespace Interface
