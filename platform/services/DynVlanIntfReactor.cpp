#include "services/DynVlanIntfReactor.h"

namespace Orvo {

using Interface::VlanIntfConfigDir;
using Interface::VlanIntfConfigErrorDir;

class DynVlanIntfReactor::SourceSm : public Vek::Machine {
  VEK_INPUT(const VlanIntfConfigDir, configDir);

  SourceSm(const Vek::PtrConst<VlanIntfConfigDir>& configDir, DynVlanIntfReactor* owner) : owner_(owner) {
    configDir_.watch(configDir).on(VlanIntfConfigDir::onIntfConfig,
                                   [owner](Lanx::IntfId intfId) { owner->handleIntfConfig(intfId); });
  }

 private:
  void onAdded() override { handleIntfConfigs(); }
  void onRemoved() override { handleIntfConfigs(); }

  void handleIntfConfigs() {
    for (const auto& [intfId, config] : configDir()->intfConfig()) owner_->handleIntfConfig(intfId);
  }

  DynVlanIntfReactor* owner_;
};

DynVlanIntfReactor::DynVlanIntfReactor(const Vek::PtrConst<Vek::Dir>& inputDir,
                                       const Vek::Ptr<Vek::Dir>& errorDir,
                                       const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList, bool standbyMode)
    : errorDir_(errorDir) {
  inputDir_.watch(inputDir).on(Vek::Dir::onEntityPtr, [this](const Vek::Name& name) { handleSource(name); });
  dynVlanIntfList_.watch(dynVlanIntfList).on(DynVlanIntfList::onIntfConfigError, [this](Lanx::IntfId intfId) {
    doSyncErrors(intfId);
  });
  for (const auto& [name, source] : inputDir->entityPtr()) handleSource(name);
  standbyModeIs(standbyMode);
}

void DynVlanIntfReactor::standbyModeIs(bool standbyMode) {
  if (std::exchange(standbyMode_, standbyMode) && !standbyMode) doSyncErrors();
}

void DynVlanIntfReactor::handleSource(const Vek::Name& source) {
  sourceSm_.follow(source, inputDir()->entity<const VlanIntfConfigDir>(source), this);
  if (!standbyMode_ && !sourceSm_.contains(source)) errorDir_->entityPtrDel(source);
}

void DynVlanIntfReactor::handleIntfConfig(Lanx::IntfId intfId) {
  Vek::PtrConst<Interface::VlanIntfConfig> winner;
  for (const auto& [name, source] : sourceSm_) {
    if (!winner) winner = source->configDir()->intfConfig(intfId);
  }
  if (winner) {
    dynVlanIntfList()->intfConfigIs(winner);
  } else {
    dynVlanIntfList()->intfConfigDel(intfId);
    dynVlanIntfList()->intfConfigErrorDel(intfId);
  }
  doSyncErrors(intfId);
}

// Also drops what an earlier run told sources, or said of interfaces, that have gone since.
void DynVlanIntfReactor::doSyncErrors() {
  for (const auto& [name, entity] : errorDir_->entityPtr()) {
    const auto errors = Vek::dynamicCast<VlanIntfConfigErrorDir>(entity);
    if (const auto source = sourceSm(name); source && errors) {
      for (const auto& [intfId, error] : errors->intfConfigError()) doSyncError(*source, intfId);
    } else {
      errorDir_->entityPtrDel(name);
    }
  }
  for (const auto& [intfId, config] : dynVlanIntfList()->intfConfig()) doSyncErrors(intfId);
}

void DynVlanIntfReactor::doSyncErrors(Lanx::IntfId intfId) {
  if (standbyMode_) return;
  for (const auto& [name, source] : sourceSm_) doSyncError(*source, intfId);
}

void DynVlanIntfReactor::doSyncError(const SourceSm& sourceSm, Lanx::IntfId intfId) {
  const Vek::Name& name = sourceSm.configDir()->name();
  auto errors = errorDir_->entity<VlanIntfConfigErrorDir>(name);
  const auto config = sourceSm.configDir()->intfConfig(intfId);
  if (!config) {
    if (errors) errors->intfConfigErrorDel(intfId);
    return;
  }
  const bool isListed = config == dynVlanIntfList()->intfConfig(intfId);
  // Until the list has a verdict, that of an earlier run stands.
  if (isListed && !dynVlanIntfList()->intfConfigError().contains(intfId)) return;
  if (!errors) {
    errors = Vek::make<VlanIntfConfigErrorDir>(name);
    errorDir_->entityPtrIs(errors);
  }
  errors->intfConfigErrorIs(intfId, !isListed || dynVlanIntfList()->intfConfigError(intfId));
}

}  // namespace Orvo
