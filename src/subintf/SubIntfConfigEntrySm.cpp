/*
 * Mirrors one subinterface configuration into the copy that SubIntfSm works from. The constructor
 * watches the source and then copies each mirrored attribute once, so the copy is complete when
 * construction ends; after that each change is carried over by its own handler.
 */
#include "subintf/SubIntfConfigEntrySm.h"

#include "vek/Trace.h"

VEK_TRACE_FACILITY("SubIntfSm");

namespace Orvo {

using Interface::SubIntfConfig;

// The copy passed in is written to before the constructor returns. An attribute that is to be
// mirrored needs both a watch here and a call in handleInitialized, or it would miss either later
// changes or the first value.
SubIntfConfigEntrySm::SubIntfConfigEntrySm(Lanx::IntfId intfId, const Vek::PtrConst<SubIntfConfig>& cfgIn,
                                           const Vek::Ptr<SubIntfConfig>& cfgOut)
    : intfId_(intfId), cfgOut_(cfgOut) {
  cfgIn_.watch(cfgIn)
      .on(SubIntfConfig::onMtu, [this] { handleMtu(); })
      .on(SubIntfConfig::onEnabledStateLocal, [this] { handleEnabled(); })
      .on(SubIntfConfig::onEncapType, [this] { handleEncap(); })
      .on(SubIntfConfig::onVlanId, [this] { handleEncap(); })
      .on(SubIntfConfig::onAddr, [this] { handleMacAddr(); });
  handleInitialized();
}

void SubIntfConfigEntrySm::handleInitialized() {
  FAST_TRACE(8, "void Orvo::SubIntfConfigEntrySm::handleInitialized()");
  VEK_ASSERT_TEXT(!initialized(), "! initialized()");
  handleMtu();
  handleEnabled();
  handleEncap();
  handleMacAddr();
  // Set last, so that it is true only after all the attributes have been copied.
  initializedIs(true);
  FAST_TRACE(8, "void Orvo::SubIntfConfigEntrySm::handleInitialized() initialization complete");
}

void SubIntfConfigEntrySm::handleMtu() {
  FAST_TRACE(8, "SubIntfConfigEntrySm(", intfId_, ")::handleMtu()");
  cfgOut_->mtuIs(cfgIn()->mtu());
}

void SubIntfConfigEntrySm::handleEnabled() {
  FAST_TRACE(8, "SubIntfConfigEntrySm(", intfId_, ")::handleEnabled()");
  cfgOut_->enabledStateLocalIs(cfgIn()->enabledStateLocal());
}

// Serves both the encapsulation type and the VLAN id, and writes the two together whichever of
// them changed.
void SubIntfConfigEntrySm::handleEncap() {
  FAST_TRACE(8, "SubIntfConfigEntrySm(", intfId_, ")::handleEncap()");
  cfgOut_->encapTypeIs(cfgIn()->encapType());
  cfgOut_->vlanIdIs(cfgIn()->vlanId());
}

void SubIntfConfigEntrySm::handleMacAddr() {
  FAST_TRACE(8, "SubIntfConfigEntrySm(", intfId_, ")::handleMacAddr()");
  cfgOut_->addrIs(cfgIn()->addr());
}

}  // namespace Orvo
