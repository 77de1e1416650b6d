#include "services/ReaderFdbStatusSm.h"

namespace Bridging {
namespace {

void removeFdb(Status& status, Fid fid) {
  if (const auto fdb = status.fdbStatus(fid)) fdb->learnedHostDelAll();
  status.fdbStatusDel(fid);
}

}  // namespace

class ReaderFdbStatusSm::FdbReader : public Vek::Machine {
  VEK_INPUT(const FdbStatus, source);

  FdbReader(const Vek::PtrConst<FdbStatus>& source, Vek::Ptr<Status> status) : status_(std::move(status)) {
    source_.watch(source).on(FdbStatus::onLearnedHost, [this](Lanx::EthAddr mac) { copyHost(mac); });
  }

 private:
  void onAdded() override {
    copy_ = status_->fdbStatusIs(source()->fid());
    for (const auto& [mac, host] : source()->learnedHost()) copy_->learnedHostIs(mac, host);
  }

  void onRemoved() override { removeFdb(*status_, source()->fid()); }

  void copyHost(Lanx::EthAddr mac) {
    if (const LearnedHost* host = source()->learnedHost().find(mac)) {
      copy_->learnedHostIs(mac, *host);
    } else {
      copy_->learnedHostDel(mac);
    }
  }

  Vek::Ptr<Status> status_;
  Vek::Ptr<FdbStatus> copy_;
};

ReaderFdbStatusSm::ReaderFdbStatusSm(Vek::Ptr<Status> status,
                                     const Vek::PtrConst<Quill::Bridging::Status>& quillStatus)
    : status_(std::move(status)) {
  quillStatus_.watch(quillStatus).on(Quill::Bridging::Status::onFdbStatus, [this](Fid fid) {
    fdbReader_.follow(fid, quillStatus_->fdbStatus(fid), status_);
  });
  for (const auto& [fid, fdb] : status_->fdbStatus()) removeFdb(*status_, fid);
  fdbReader_.followAll(quillStatus->fdbStatus(), status_);
}

}  // namespace Bridging
