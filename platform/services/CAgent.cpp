#include "services/CAgent.h"

#include "vek/Reflection.h"
#include "zerith/QuillMount.h"

VEK_REGISTER(AgentBase::CAgent);

namespace AgentBase {

void CAgent::doConnect(const Vek::Ptr<Zerith::EntityManager>& entityManager) {
  entityManagerIs(entityManager);
  Vek::String8 cell = Cell::path("", 0);
  cell.pop_back();
  cellPathIs(cell);
  redundancyStatusIs(Vek::dynamicCast<Redundancy::RedundancyStatus>(
      entityManager->doMount({"redundancy/status", "Redundancy::RedundancyStatus", "r"})));
  VekQuill::createTables(*entityManager);
}

}  // namespace AgentBase
