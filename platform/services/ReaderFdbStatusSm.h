#pragma once

#include "model/BridgingStatus.h"
#include "vek/Machine.h"

namespace Bridging {

// Keeps a bridging status equal to the shared-memory table, whatever it held before. An FDB is emptied host
// by host before it is removed, so that whoever watches the hosts sees each of them go.
class ReaderFdbStatusSm : public Vek::Machine {
  class FdbReader;

  VEK_INPUT(const Quill::Bridging::Status, quillStatus);
  VEK_CHILDREN(Fid, FdbReader, fdbReader);

  ReaderFdbStatusSm(Vek::Ptr<Status> status, const Vek::PtrConst<Quill::Bridging::Status>& quillStatus);

 private:
  Vek::Ptr<Status> status_;
};

}  // namespace Bridging
