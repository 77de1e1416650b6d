#pragma once

#include "model/Orvo.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Orvo {

// Keeps the list filled with the VLAN interfaces of the dynamic sources, and tells each source which of its
// configurations are overridden. Of two sources that name one interface the first by name wins, so that a
// restart makes the same choice. In standby the list is kept, but no source is told anything.
class DynVlanIntfReactor : public Vek::Machine {
  class SourceSm;

  VEK_INPUT(const Vek::Dir, inputDir);
  VEK_INPUT(DynVlanIntfList, dynVlanIntfList);
  VEK_CHILDREN(Vek::Name, SourceSm, sourceSm);

  DynVlanIntfReactor(const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::Ptr<Vek::Dir>& errorDir,
                     const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList, bool standbyMode);

  bool standbyMode() const { return standbyMode_; }
  void standbyModeIs(bool standbyMode);

 private:
  void handleSource(const Vek::Name& source);
  void handleIntfConfig(Lanx::IntfId intfId);
  void doSyncErrors();
  void doSyncErrors(Lanx::IntfId intfId);
  void doSyncError(const SourceSm& sourceSm, Lanx::IntfId intfId);

  Vek::Ptr<Vek::Dir> errorDir_;
  bool standbyMode_ = true;
};

}  // namespace Orvo
