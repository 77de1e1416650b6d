#pragma once

#include "subintf/SubIntfSm.h"

namespace Orvo {

// The subinterfaces of one parent, and how many of them use each VLAN id.
class SubIntfSm::SubIntfsUnderParent : public Vek::Machine {
  VEK_TABLE(Lanx::IntfId, bool, subIntf);
  VEK_TABLE(uint16_t, int16_t, vlanIdCount);
  // Whether every one of them waits in the work queue, so that queuing them again would add nothing.
  VEK_STATE(bool, allQueued);
  VEK_INPUT(const KernelNetworkInfo::Interface, device);

  SubIntfsUnderParent(Lanx::IntfId parentIntfId, SubIntfSm* subIntfSm);

  void doFindDevice();

 private:
  bool isDeviceUp() const;
  void handleFlags();
  void handleMtu();

  Lanx::IntfId parentIntfId_;
  SubIntfSm* subIntfSm_;
  bool deviceUp_ = false;
};

}  // namespace Orvo
