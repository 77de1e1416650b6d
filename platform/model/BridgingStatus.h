#pragma once

#include "lanx/EthAddr.h"
#include "model/BridgingTypes.h"
#include "vek/Attributes.h"

namespace Bridging {

// The hosts that one filtering database has learned.
class FdbStatus : public Vek::Entry<Fid> {
  VEK_ENTITY(Bridging::FdbStatus, Entry);
  VEK_KEY(fid);
  VEK_COLLECTION(Lanx::EthAddr, LearnedHost, learnedHost, LearnedHost);
};

// A process's own copy of the shared-memory table.
class Status : public Vek::Entity {
  VEK_ENTITY(Bridging::Status, Entity);
  VEK_ENTITIES(Fid, FdbStatus, fdbStatus, FdbStatus);
};

}  // namespace Bridging

namespace Quill::Bridging {

class Status : public Vek::Entity {
  VEK_ENTITY(Quill::Bridging::Status, Entity);
  VEK_ENTITIES(::Bridging::Fid, ::Bridging::FdbStatus, fdbStatus, FdbStatus);
};

}  // namespace Quill::Bridging
