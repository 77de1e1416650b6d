#include "services/IdleMachines.h"

#include "vek/Reflection.h"

VEK_REGISTER(ErrdisableAggr::IntfAggrStatus);
VEK_REGISTER(LinkFlap::Root);
VEK_REGISTER(UplinkFailureDetection::Root);

namespace ErrdisableLib {

Vek::Ptr<CauseAgentSM> CauseSMInit(AgentBase::CAgent* agent,
                                   const Vek::Ptr<Zerith::EntityManager>& entityManager,
                                   const Vek::String8& cause, const Vek::String8& description,
                                   const Vek::Ptr<Errdisable::CauseStatus>& causeStatus,
                                   const Vek::PtrConst<Interface::AllIntfConfigDir>& intfConfigDir,
                                   const Vek::PtrConst<Interface::AllIntfStatusDir>& intfStatusDir) {
  return Vek::make<CauseAgentSM>(agent, entityManager, cause, description, causeStatus, intfConfigDir,
                                 intfStatusDir);
}

}  // namespace ErrdisableLib
