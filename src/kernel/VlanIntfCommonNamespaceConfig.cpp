// The namespace that each interface is configured into.

#include "kernel/VlanIntfCommon.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {

using Interface::IntfNamespaceConfig;

// Has its interface evaluated when its entry comes, changes or goes.
class VlanIntfCommon::VekIntfNamespaceConfig : public Vek::Machine {
  VEK_INPUT(const IntfNamespaceConfig, config);

  VekIntfNamespaceConfig(const Vek::PtrConst<IntfNamespaceConfig>& config, VlanIntfCommon* vlanIntfCommon)
      : vlanIntfCommon_(vlanIntfCommon) {
    config_.watch(config).on(IntfNamespaceConfig::onNetNsName, [this] { handleNetNsName(); });
  }

 private:
  void onAdded() override { handleInitialized(); }
  void onRemoved() override { handleDel(); }

  void handleInitialized() {
    FAST_TRACE(8, "void Orvo::VlanIntfCommon::VekIntfNamespaceConfig::handleInitialized() for ",
               config()->intfId());
    handleNetNsName();
  }

  void handleDel() {
    FAST_TRACE(8, "void Orvo::VlanIntfCommon::VekIntfNamespaceConfig::handleDel() for ", config()->intfId());
    handleNetNsName();
  }

  void handleNetNsName() {
    FAST_TRACE(8, "void Orvo::VlanIntfCommon::VekIntfNamespaceConfig::handleNetNsName() for ",
               config()->intfId(), " ns is \"", config()->netNsName(), "\"");
    vlanIntfCommon_->doEvaluateInterfaceConfiguration(config()->intfId());
  }

  VlanIntfCommon* vlanIntfCommon_;
};

void VlanIntfCommon::doInitIntfNamespaceConfig() {
  FAST_TRACE(8, "VlanIntfCommon::doInitIntfNamespaceConfig()");
  if (!allIntfNamespaceConfigDir_) return;
  intfNamespaceConfig_.followAll(allIntfNamespaceConfigDir_->intfNamespaceConfig(), this);
}

void VlanIntfCommon::handleIntfNamespaceConfig(Lanx::IntfId intfId) {
  intfNamespaceConfig_.follow(intfId, allIntfNamespaceConfigDir_->intfNamespaceConfig(intfId), this);
}

Lanx::NamespaceName VlanIntfCommon::configuredNamespace(Lanx::IntfId intfId) const {
  const auto entry = intfNamespaceConfig_.get(intfId);
  return entry ? orDefault(entry->config()->netNsName()) : Lanx::DEFAULT_NS;
}

}  // namespace Orvo
