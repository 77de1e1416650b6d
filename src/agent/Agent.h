/*
 * Declares the agent that ties the whole process together. Control enters through callbacks:
 * doInit asks for the mounts, doMountsComplete builds what each start needs, doStage answers boot
 * stages, and standbyModeIs reacts to a takeover. The machines meet through members held here,
 * such as dynVlanIntfList, privateVlanLibState and the kernel roots, which are handed from one
 * constructor call to the next. Order therefore matters: a step that passes on a member must run
 * after the step that sets it. Many members stay null on a standby supervisor or outside a hitless
 * start.
 */
#pragma once

#include <cstdint>

#include "model/Agent.h"
#include "model/BridgingStatus.h"
#include "model/Errdisable.h"
#include "model/Wup.h"
#include "services/CAgent.h"
#include "services/IdleMachines.h"
#include "vek/FileDescriptor.h"
#include "vek/NboAttrLog.h"

// clang-format off
namespace Agent { class StartupModeSm; }
namespace AgentBase { class StagesHelper; }
namespace Bridging { class ReaderFdbStatusSm; }
namespace Bridging::Input { class CliConfig; class DynVlanSrcTable; }
namespace KernelNetNsInfo { class Manager; class Root; }
namespace KernelNetworkInfo { class Manager; class Root; }
namespace KernelOperState { class Root; }
namespace MacEventMon { class MacEventMonConfigSm; }
namespace PrivateVlanLib { class LibSm; class LibState; }
namespace VlanOperStatus { class Root; }
// clang-format on

namespace Orvo {

class BridgingConfigSm;
class CliSourceReactor;
class DynVlanIntfList;
class DynVlanIntfReactor;
class EntityManagerReactor;
class InputSelectorSm;
class OrvoWupState;
class SubIntfSm;
class VlanIntfSm;
class WupShutdownSm;
class WupSm;

// The root of the system. It mounts the state it works on, builds every machine and owns them; they go in
// the order in which they are declared here.
class Agent : public AgentBase::CAgent {
  VEK_ENTITY(Orvo::Agent, CAgent);
  VEK_OWNED(EntityManagerReactor, entityManagerReactor);
  VEK_OWNED(CliSourceReactor, cliSourceReactor);
  VEK_OWNED(Bridging::Input::DynVlanSrcTable, dynVlanSrcTable);
  // Null until the first completed turn to active. Later turns find it set and keep it, and
  // handleStandbyMode then no longer needs the CLI source.
  VEK_OWNED(BridgingConfigSm, bridgingConfigSm);
  VEK_OWNED(InputSelectorSm, inputSelectorSm);
  VEK_OWNED(Interface::LinkStatusLoggingDirSm, linkStatusLoggingDirSm);
  VEK_OWNED(VlanIntfSm, vlanIntfSm);
  // Made only for a hitless start and null otherwise, so doStage checks it before use and
  // startSubIntfs may pass on null.
  VEK_OWNED(OrvoWupState, wupState);
  VEK_OWNED(WupSm, wupSm);
  VEK_OWNED(WupShutdownSm, wupShutdownSm);
  VEK_OWNED(SubIntfSm, subIntfSm);
  // These three belong together: the config carries the request for a hitless start, the machine
  // works on both, and isHitlessStart reads the outcome from the status.
  VEK_OWNED(::Agent::StartupModeConfig, startupModeConfig);
  VEK_OWNED(::Agent::StartupModeStatus, startupModeStatus);
  VEK_REFERENCE(::Agent::StartupStatus, startupStatus, StartupStatus);
  VEK_OWNED(::Agent::StartupModeSm, startupModeSm);
  VEK_OWNED(DynVlanIntfList, dynVlanIntfList);
  VEK_OWNED(DynVlanIntfReactor, dynVlanIntfSm);
  VEK_OWNED(KernelNetworkInfo::Root, kernelNetworkInfoRoot);
  VEK_OWNED(KernelOperState::Root, kernelOperStateRoot);
  VEK_OWNED(VlanOperStatus::Root, vlanOperStatusRoot);
  VEK_OWNED(LinkFlap::Root, linkFlapRoot);
  VEK_OWNED(ErrdisableAggr::IntfAggrStatus, intfAggrStatus);
  VEK_OWNED(KernelNetNsInfo::Root, netNsCollection);
  VEK_OWNED(UplinkFailureDetection::Root, uplinkFailureDetectionRoot);
  VEK_OWNED(Interface::CongestionDropsLoggingSm, congestionDropsLoggingSm);
  VEK_OWNED(KernelNetworkInfo::Manager, kernelNetworkInfoManager);
  VEK_OWNED(KernelNetNsInfo::Manager, netNsManager);
  VEK_OWNED(ErrdisableAggr::RootSM, errdisableAggrSm);
  // The cause machines come from newCauseSm and are held by reference, one for each errdisable
  // cause that this agent serves.
  VEK_REFERENCE(ErrdisableLib::CauseAgentSM, linkFlapErrdisableCauseSm, LinkFlapErrdisableCauseSm);
  VEK_REFERENCE(ErrdisableLib::CauseAgentSM, noInternalVlanErrdisableCauseSm,
                NoInternalVlanErrdisableCauseSm);
  VEK_REFERENCE(ErrdisableLib::CauseAgentSM, testErrdisableCauseSm, TestErrdisableCauseSm);
  VEK_REFERENCE(ErrdisableLib::CauseAgentSM, uplinkFailureDetectionErrdisableCauseSm,
                UplinkFailureDetectionErrdisableCauseSm);
  // Fetched early in each turn to active, because doStage, startReloadShutdown and
  // clearReloadDownErrdisables all read it from here instead of looking it up again.
  VEK_REFERENCE(Errdisable::CauseStatus, reloadDownErrdisableCauseStatus, ReloadDownErrdisableCauseStatus);
  VEK_REFERENCE(ErrdisableLib::CauseAgentSM, reloadDownErrdisableCauseSm, ReloadDownErrdisableCauseSm);
  VEK_OWNED(PrivateVlanLib::LibState, privateVlanLibState);
  VEK_OWNED(PrivateVlanLib::LibSm, privateVlanLibSm);
  VEK_OWNED(MacEventMon::MacEventMonConfigSm, macEventMonConfigSm);
  VEK_REFERENCE(Vek::NboAttrLog::SocketOutSm, nboAttrLogOutSm, NboAttrLogOutSm);
  // Here and in the next two attributes -1 stands for a value that is not known, as before a
  // socket exists.
  VEK_ATTRIBUTE(int32_t, attrLogKernBufferSize, AttrLogKernBufferSize, -1);
  VEK_ATTRIBUTE(int32_t, attrLogKernBufferThreshold, AttrLogKernBufferThreshold, -1);
  VEK_ATTRIBUTE(int32_t, attrLogKernBufferUsage, AttrLogKernBufferUsage, -1);
  // Counts the checks that found the buffer too full. It is never reset.
  VEK_ATTRIBUTE(uint32_t, attrLogAboveThresholdCount, AttrLogAboveThresholdCount);
  // Counts down the calls of isAttrLogReady until the next look at the socket. Starting at 1 makes
  // the very first call with a socket measure the buffer.
  VEK_ATTRIBUTE(int32_t, iterUntilBufferCheck, IterUntilBufferCheck, 1);
  // Local to this process, unlike quillBridgingStatus, which is the shared table. Both are set
  // only when the start finds this supervisor active.
  VEK_REFERENCE(Bridging::Status, bridgingStatus, BridgingStatus);
  VEK_REFERENCE(const Quill::Bridging::Status, quillBridgingStatus, QuillBridgingStatus);
  VEK_OWNED(Bridging::ReaderFdbStatusSm, readerShim);
  VEK_OWNED(AgentBase::StagesHelper, bootStagesHelper);
  VEK_REFERENCE(const Wup::WupStatus, wupStatus, WupStatus);

  // Spares a system call on most steps: after a good check, 24 calls answer true at once and the
  // 25th measures again.
  static constexpr int32_t maxIterUntilBufferCheck = 25;

  // Deletes the machines while the sockets below are still open. The machines hold bare descriptor
  // numbers, and the members that own them are destroyed only after this body.
  ~Agent() override { ownedDelAll(); }

  void doInit() override;
  void doMountsComplete(Zerith::MountStatus mountStatus,
                        const Vek::Ptr<Zerith::EntityManager>& entityManager) override;
  void doStage(const Vek::String8& stageClass, const Vek::String8& stage) override;

  bool standbyMode() const { return standbyMode_; }
  // Does nothing when the mode is unchanged; otherwise it stores the mode first, since
  // handleStandbyMode reads it back.
  void standbyModeIs(bool standbyMode);
  // Builds what only an active supervisor runs. A return to standby undoes nothing.
  void handleStandbyMode();

  // Whether the attribute log can take more; the deferral machines ask before each step.
  bool isAttrLogReady();
  int32_t attrLogSockFd() const { return attrLogSockFd_; }
  void attrLogSockFdIs(int32_t descriptor);
  void attrLogAboveThresholdCountInc(uint32_t step) {
    attrLogAboveThresholdCountIs(attrLogAboveThresholdCount() + step);
  }
  void iterUntilBufferCheckDec(int32_t step) { iterUntilBufferCheckIs(iterUntilBufferCheck() - step); }

 private:
  // Looks up an entity by path and type. The path has to be covered by a mount in doInit, and the
  // type has to agree with the one named there.
  template <class T>
  Vek::Ptr<T> mounted(std::string_view path) const {
    return entityManager()->getEntity<T>(path);
  }
  // The same for paths that are kept per cell; it uses cell 0, as the mounts in doInit do.
  template <class T>
  Vek::Ptr<T> mountedInCell(const char* path) const {
    return mounted<T>(Cell::path(path, 0));
  }
  const Vek::Name& traceKey() const { return name(); }
  Vek::String8 startupStatusPath() const { return cellPath() + "/agent/startupStatus/Orvo"; }
  Vek::PtrConst<Bridging::Input::CliConfig> cliInput() const;
  Vek::Ptr<ErrdisableLib::CauseAgentSM> newCauseSm(const Vek::String8& cause,
                                                   const Vek::Ptr<Errdisable::CauseStatus>& status);

  // The steps of doMountsComplete.
  void openKernelSockets();
  // Has to run before the first isHitlessStart, which reads the status made here.
  void decideStartupMode();
  void startDynVlanIntfs();
  bool isHitlessStart() const;
  void startKernelInformation();
  void startVlanIntfs();
  void startSubIntfs();
  void registerBootStages();
  void prepareHitlessReload();
  void clearReloadDownErrdisables();
  void mountSharedMemory();
  void openFastTraceFile();

  // The steps of handleStandbyMode.
  void startErrdisableAggregation();
  void startBridging();
  void startLinkStatusLogging();
  void startVlanOperStatus();
  void startReloadShutdown();
  void startLinkFlap();
  void startUplinkFailureDetection();
  void startCongestionDropsLogging();
  void endStandby();

  void attrLogCodefInit(const Vek::Ptr<Zerith::EntityManager>& entityManager);
  void handleAttrLogSockFd();
  int32_t getAttrLogKernBufferUsage() const;

  // What both interface machines are built on.
  Vek::FileDescriptor ioctlSocket_;
  Vek::FileDescriptor netlinkSocket_;
  Vek::String8 fabricDeviceName_;

  bool standbyMode_ = false;
  int32_t attrLogSockFd_ = -1;
};

Vek::Ptr<Agent> agentFactory(Vek::Name name);

}  // namespace Orvo
