/*
 * Settles the static hosts and groups of one VLAN across all sources, by finding the winner for
 * each affected address and giving the merged entry the form that the address has there.
 * Construction evaluates all hosts, then all groups, and then starts a child for each group of its
 * own source to follow the members. Later announcements settle only the address they name. The
 * machines of several sources can write to the same merged entry, so a source's data goes in only
 * after winner() has picked that source.
 */
#include "bridging/InputFdbConfigSm.h"

#include "bridging/Sources.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Lanx::EthAddr;

InputFdbConfigSm::InputFdbConfigSm(const Vek::PtrConst<FdbConfig>& fdbConfigIn, Bridging::VlanId vlanId,
                                   const Vek::PtrConst<Vek::Dir>& inputDir,
                                   const Vek::PtrConst<Source>& inputConfig,
                                   const Vek::Ptr<FdbConfig>& fdbConfig)
    : vlanId_(vlanId), inputDir_(inputDir), inputConfig_(inputConfig), fdbConfig_(fdbConfig) {
  fdbConfigIn_.watch(fdbConfigIn)
      .on(FdbConfig::onConfiguredHost, [this](const EthAddr& address) { handleConfiguredHost(address); })
      .on(FdbConfig::onEthGroup, [this](const EthAddr& address) {
        // This settles whether the merged address is a group at all; the child that followGroup()
        // looks after deals with single members.
        handleConfiguredGroup(address);
        followGroup(address);
      });
  handleConfiguredHost();
  handleConfiguredGroup();
  for (const auto& [address, group] : fdbConfigIn->ethGroup()) followGroup(address);
}

void InputFdbConfigSm::handleConfiguredHost() {
  TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::handleConfiguredHost()");
  // The first pass covers the addresses that some source holds now. The second walks the merged
  // entry itself, and so also reaches addresses that no source holds any more.
  doConfigureAllHosts();
  doRemoveAllStaleHosts();
}

void InputFdbConfigSm::handleConfiguredHost(const EthAddr& address) {
  TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::handleConfiguredHost(): ", address);
  if (fdbConfigIn_->configuredHost().contains(address)) {
    doConfigureHost(*inputConfig_, address);
  } else {
    // Gone from this source does not mean gone altogether, since another source may still hold the
    // address.
    doRemoveHost(address);
  }
}

void InputFdbConfigSm::doConfigureAllHosts() {
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doConfigureAllHosts(): ");
  forEachSource(*inputDir_, [this](const Source& source) {
    if (const auto fdb = source.fdbConfig(vlanId_)) {
      for (const auto& [address, host] : fdb->configuredHost()) doConfigureHost(source, address);
    }
  });
}

void InputFdbConfigSm::doConfigureHost(const Source& bic, const EthAddr& address) {
  const auto bestConfig = winner(address);
  // The address was just read from a source, so at least that one is there to win it.
  VEK_ASSERT(bestConfig);
  // Losers write nothing, so the order in which the sources are visited does not matter. If A and
  // B both hold the address and B wins, A's turn changes nothing and B's turn writes.
  if (bestConfig.get() == &bic) takeFrom(&bic, address);
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doConfigureHost(): ", address);
}

void InputFdbConfigSm::doRemoveAllStaleHosts() {
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doRemoveAllStaleHosts(): ");
  for (const auto& [address, host] : fdbConfig_->configuredHost()) doRemoveHost(address);
}

void InputFdbConfigSm::doRemoveHost(const EthAddr& ethAddr) {
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doRemoveHost(): ", ethAddr);
  // Without a winner the pointer is null and takeFrom() deletes the address; otherwise the
  // winner's host replaces the old one.
  takeFrom(winner(ethAddr).get(), ethAddr);
}

void InputFdbConfigSm::handleConfiguredGroup() {
  TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::handleConfiguredGroup()");
  doConfigureAllGroups();
  doRemoveAllStaleGroups();
}

void InputFdbConfigSm::handleConfiguredGroup(const EthAddr& address) {
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::handleConfiguredGroup(): ", address);
  if (fdbConfigIn_->ethGroup(address)) {
    doConfigureGroup(*inputConfig_, address);
  } else {
    // Another source may hold the address as a group or as a host, so its form is decided afresh
    // instead of being deleted outright.
    doResyncGroup(address);
  }
}

void InputFdbConfigSm::doConfigureAllGroups() {
  TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doConfigureAllGroups()");
  forEachSource(*inputDir_, [this](const Source& source) {
    if (const auto fdb = source.fdbConfig(vlanId_)) {
      for (const auto& [address, group] : fdb->ethGroup()) doConfigureGroup(source, address);
    }
  });
}

void InputFdbConfigSm::doConfigureGroup(const Source& bic, const EthAddr& address) {
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doConfigureGroup(): ", address);
  // The return leaves the merged entry as it is; apart from the trace, the source gets no sign
  // that its group was skipped.
  if (!address.isMulticast()) {
    TRACE(0, "Ignoring the group ", address, " of source ", bic.name(), ": not a multicast address");
    return;
  }
  const auto bestConfig = winner(address);
  VEK_ASSERT(bestConfig);
  if (bestConfig.get() == &bic) takeFrom(&bic, address);
}

void InputFdbConfigSm::doRemoveAllStaleGroups() {
  TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doRemoveAllStaleGroups()");
  // A merged group whose address is now won by a host changes its form here, because takeFrom()
  // settles host and group together.
  for (const auto& [address, group] : fdbConfig_->ethGroup()) doResyncGroup(address);
}

void InputFdbConfigSm::doResyncGroup(const EthAddr& ethAddr) {
  FAST_TRACE(8, "InputFdbConfigSm( ", vlanId_, " )::doResyncGroup(): ", ethAddr);
  takeFrom(winner(ethAddr).get(), ethAddr);
}

void InputFdbConfigSm::followGroup(const EthAddr& address) {
  // The child gets this machine as its owner, because it needs winner() and takeFrom() before it
  // may write a member.
  ethGroup_.follow(address, multicastGroup(*fdbConfigIn(), address), this);
}

Vek::PtrConst<InputFdbConfigSm::Source> InputFdbConfigSm::winner(const EthAddr& address) const {
  // Stays null unless the search finds a source, and callers read null as "nobody holds this
  // address".
  Vek::PtrConst<Source> bestConfig;
  findBestFdbConfig(inputDir_, vlanId_, address, bestConfig);
  return bestConfig;
}

// Gives the merged address the form that it has in its winner, or removes it when there is none.
void InputFdbConfigSm::takeFrom(const Source* bestConfig, const EthAddr& address) {
  const auto fdb = bestConfig ? bestConfig->fdbConfig(vlanId_) : nullptr;
  if (bestConfig) VEK_ASSERT(fdb);
  const auto* host = fdb ? fdb->configuredHost().find(address) : nullptr;
  const auto group = fdb ? multicastGroup(*fdb, address) : nullptr;
  // Has to be read before the writes below, which change both facts it tests. Say A's host hides
  // B's group with interfaces 1 and 2. When A drops the address, B wins and this is true; the host
  // is deleted, a group is created, and 1 and 2 are copied into it.
  const bool wasOnlyHost = fdbConfig_->configuredHost().contains(address) && !fdbConfig_->ethGroup(address);

  // Without a winner both host and group are null, so both forms are deleted and the function
  // returns early. When the form changes, the old one is deleted before the new one is written.
  if (!group) fdbConfig_->ethGroupDel(address);
  if (host) {
    fdbConfig_->configuredHostIs(address, *host);
  } else {
    fdbConfig_->configuredHostDel(address);
  }
  if (!group) return;

  const auto merged = fdbConfig_->ethGroupIs(address);
  if (!wasOnlyHost) return;
  // The group lay hidden behind another source's host, and none of its members will be announced again.
  for (const auto& [intf, isMember] : group->intf()) {
    if (isMember) merged->intfIs(intf, true);
  }
}

Vek::Ptr<InputFdbConfigSm> inputFdbConfigSmFactory(
    const Vek::PtrConst<Bridging::Input::FdbConfig>& fdbConfigIn, Bridging::VlanId vlanId,
    const Vek::PtrConst<Vek::Dir>& inputDir, const Vek::PtrConst<Bridging::Input::Config>& inputConfig,
    const Vek::Ptr<Bridging::Input::FdbConfig>& fdbConfig) {
  return Vek::make<InputFdbConfigSm>(fdbConfigIn, vlanId, inputDir, inputConfig, fdbConfig);
}

}  // namespace Orvo
