#pragma once

// The machines that a switch's platform supplies and that the agent only creates. Here they hold their
// arguments and do nothing.

#include <tuple>

#include "model/Errdisable.h"
#include "model/Interface.h"
#include "model/LinkFlap.h"
#include "model/UplinkFailureDetection.h"
#include "services/CAgent.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Vek {

template <class... Arguments>
class IdleMachine : public Machine {
 public:
  explicit IdleMachine(Arguments... arguments) : held_(std::move(arguments)...) {}

 private:
  std::tuple<Arguments...> held_;
};

}  // namespace Vek

namespace ErrdisableLib {

class CauseAgentSM
    : public Vek::IdleMachine<AgentBase::CAgent*, Vek::Ptr<Zerith::EntityManager>, Vek::String8, Vek::String8,
                              Vek::Ptr<Errdisable::CauseStatus>, Vek::PtrConst<Interface::AllIntfConfigDir>,
                              Vek::PtrConst<Interface::AllIntfStatusDir>> {
  using IdleMachine::IdleMachine;
};

Vek::Ptr<CauseAgentSM> CauseSMInit(AgentBase::CAgent* agent,
                                   const Vek::Ptr<Zerith::EntityManager>& entityManager,
                                   const Vek::String8& cause, const Vek::String8& description,
                                   const Vek::Ptr<Errdisable::CauseStatus>& causeStatus,
                                   const Vek::PtrConst<Interface::AllIntfConfigDir>& intfConfigDir,
                                   const Vek::PtrConst<Interface::AllIntfStatusDir>& intfStatusDir);

}  // namespace ErrdisableLib

namespace ErrdisableAggr {

class IntfAggrStatus : public Vek::Entity {
  VEK_ENTITY(ErrdisableAggr::IntfAggrStatus, Entity);
};

class RootSM : public Vek::IdleMachine<Vek::PtrConst<Vek::Dir>, Vek::PtrConst<Vek::Dir>,
                                       Vek::Ptr<Errdisable::Status>, Vek::Ptr<IntfAggrStatus>> {
  using IdleMachine::IdleMachine;
};

}  // namespace ErrdisableAggr

namespace LinkFlap {

class LinkFlapSm : public Vek::IdleMachine<Vek::PtrConst<Interface::AllEthPhyIntfConfigDir>,
                                           Vek::PtrConst<Interface::AllEthPhyIntfStatusDir>,
                                           Vek::PtrConst<Errdisable::Config>, Vek::PtrConst<Config>,
                                           Vek::Ptr<Errdisable::CauseStatus>, Vek::String8> {
  using IdleMachine::IdleMachine;
};

class Root : public Vek::Entity {
  VEK_ENTITY(LinkFlap::Root, Entity);
  VEK_OWNED(LinkFlapSm, linkFlapSm);
};

}  // namespace LinkFlap

namespace UplinkFailureDetection {

class UplinkFailureDetectionSm
    : public Vek::IdleMachine<Vek::PtrConst<Config>, Vek::Ptr<Status>, Vek::Ptr<Errdisable::CauseStatus>,
                              Vek::PtrConst<Interface::EthIntfStatusDir>> {
  using IdleMachine::IdleMachine;
};

class Root : public Vek::Entity {
  VEK_ENTITY(UplinkFailureDetection::Root, Entity);
  VEK_OWNED(UplinkFailureDetectionSm, uplinkFailureDetectionSm);
};

}  // namespace UplinkFailureDetection

namespace Interface {

class LinkStatusLoggingDirSm
    : public Vek::IdleMachine<Vek::PtrConst<GlobalIntfConfig>, Vek::PtrConst<AllIntfConfigDir>,
                              Vek::PtrConst<AllIntfStatusDir>> {
  using IdleMachine::IdleMachine;
};

class CongestionDropsLoggingSm
    : public Vek::IdleMachine<Vek::PtrConst<AllEthPhyIntfConfigDir>, Vek::PtrConst<AllEthPhyIntfStatusDir>,
                              Vek::PtrConst<EthPhyIntfGlobalDefaultConfigDir>, Vek::PtrConst<HwStatus>,
                              Vek::PtrConst<Vek::Clock>> {
  using IdleMachine::IdleMachine;
};

}  // namespace Interface
