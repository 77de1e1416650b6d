/*
 * Declares the deferral stage that sits between the interface directories and SubIntfSm. Its
 * watches fill the backlog inherited from Codef, and processEntry empties it by calling release or
 * takeBack, which create and remove the copier and the parent's copy as a pair.
 */
#pragma once

#include "deferral/Codef.h"
#include "model/Interface.h"

namespace Orvo {

class SubIntfConfigEntrySm;
class SubIntfSm;

// Releases a subinterface to its machine, as a copy of its configuration, once its configuration, status and
// status-local entries all exist, and takes it back when one of them goes.
class SubIntfConfigCodef : public Codef<Lanx::IntfId> {
  VEK_INPUT(const Interface::SubIntfConfigDir, intfConfigDir);
  VEK_INPUT(const Interface::SubIntfStatusDir, intfStatusDir);
  VEK_INPUT(const Interface::SubIntfStatusLocalDir, intfStatusLocalDir);
  // Holds a copier for each released subinterface. VekSubIntfConfig::isCopied tests membership
  // here to learn whether its copy is complete.
  VEK_CHILDREN(Lanx::IntfId, SubIntfConfigEntrySm, subIntfConfigEntrySm);

  SubIntfConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                     const Vek::PtrConst<Interface::SubIntfConfigDir>& intfConfigDir,
                     const Vek::PtrConst<Interface::SubIntfStatusDir>& intfStatusDir,
                     const Vek::PtrConst<Interface::SubIntfStatusLocalDir>& intfStatusLocalDir,
                     SubIntfSm* parent);

  // Adds to the base class only the reset of the bookmark once the backlog is empty.
  uint64_t processBacklog(const Vek::Seconds& startTime) override;

 private:
  void handleInitialized();
  // Walks every configuration once at the start; the overload below takes a single id.
  void handleSubIntfConfig();
  void handleSubIntfConfig(Lanx::IntfId intfId);
  void handleSubIntfStatus(Lanx::IntfId intfId);
  // True when all three directories have an entry for the id.
  bool existsInZerith(Lanx::IntfId intfId) const;
  void addToBacklog(Lanx::IntfId intfId);

  uint64_t processEntry(const Lanx::IntfId& queued) override;
  // May return a sibling in place of the queued id, but only one that is itself in the backlog.
  Lanx::IntfId nextInTurn(Lanx::IntfId queued) const;
  void release(Lanx::IntfId intfId);
  void takeBack(Lanx::IntfId intfId);
  void tracePause(const Lanx::IntfId& intfId, std::string_view reason) override;
  void traceProgress(uint64_t count) override;

  // Must not be null, as the constructor already calls it for the agent, and must outlive this
  // object, which does not own it.
  SubIntfSm* parent_;
};

Vek::Ptr<SubIntfConfigCodef> subIntfConfigCodefFactory(
    const Vek::PtrConst<Vek::Clock>& clock, const Vek::PtrConst<Interface::SubIntfConfigDir>& intfConfigDir,
    const Vek::PtrConst<Interface::SubIntfStatusDir>& intfStatusDir,
    const Vek::PtrConst<Interface::SubIntfStatusLocalDir>& intfStatusLocalDir, SubIntfSm* parent);

}  // namespace Orvo
