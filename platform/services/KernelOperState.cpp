#include "services/KernelOperState.h"

// clang-format off
#include <net/if.h>  // Must come before the kernel's own.
#include <linux/if.h>
// clang-format on

#include <cerrno>

#include "lanx/Devices.h"
#include "netlink/Request.h"
#include "netlink/Socket.h"
#include "vek/Reflection.h"
#include "vek/Trace.h"

VEK_REGISTER(KernelOperState::IntfStatusDir);
VEK_REGISTER(KernelOperState::IntfStatusLocalDir);
VEK_REGISTER(KernelOperState::Root);

VEK_TRACE_FACILITY("KernelOperState");

namespace KernelOperState {
namespace {

constexpr Vek::Seconds sliceTime = 0.05;

}  // namespace

KernelOperStateManager::KernelOperStateManager() {
  closeClock_.onTime(Vek::activityManager().clock(), [this] { sockets_.clear(); });
}

void KernelOperStateManager::doSetOperState(const Vek::String8& deviceName,
                                            Interface::IntfOperStatus operStatus,
                                            const Lanx::NamespaceName& ns) {
  FAST_TRACE(8, "Setting ", deviceName, " in namespace ", ns, " to ", operStatus);
  if (!Lanx::fitsDeviceName(deviceName)) return;
  const int socket = socketIn(ns.empty() ? Lanx::DEFAULT_NS : ns);
  if (socket < 0) return;

  // The state is for now; the mode is what the kernel goes by whenever the carrier comes. It announces
  // neither unless it changed.
  const bool up = operStatus == Interface::IntfOperStatus::up;
  Netlink::LinkRequest request(RTM_SETLINK, 0);
  request.addName(deviceName);
  request.addNumber<uint8_t>(IFLA_OPERSTATE, up ? IF_OPER_UP : IF_OPER_DORMANT);
  request.addNumber<uint8_t>(IFLA_LINKMODE, up ? IF_LINK_MODE_DEFAULT : IF_LINK_MODE_DORMANT);
  const Netlink::Outcome outcome = Netlink::exchange(socket, request.header, [](const Netlink::Message&) {});
  // An interface is usually registered before its device is made.
  if (!outcome && outcome.error() != ENODEV) {
    FAST_TRACE(0, "Cannot set the operational state of ", deviceName, ": ", outcome);
  }
}

int KernelOperStateManager::socketIn(const Lanx::NamespaceName& ns) {
  if (sockets_.empty()) closeClock_.timeMinIs(Vek::asSoonAsPossible);
  Vek::FileDescriptor& socket = sockets_[ns];
  if (!socket) socket = Netlink::openSocket(ns);
  if (!socket) FAST_TRACE(1, "No socket in namespace ", ns, ": ", Vek::ErrorText{errno});
  return socket.get();
}

class IntfStatusOperStatusSm::StatusSm : public Vek::Machine {
  VEK_INPUT(const Interface::IntfStatus, status);

  StatusSm(const Vek::PtrConst<Interface::IntfStatus>& status, IntfStatusOperStatusSm* owner) {
    const auto queue = [owner, intfId = status->intfId()] { owner->queue(intfId); };
    status_.watch(status).on(Interface::IntfStatus::onOperStatus, queue);
    queue();
  }
};

class IntfStatusOperStatusSm::StatusLocalSm : public Vek::Machine {
  VEK_INPUT(const Interface::IntfStatusLocal, statusLocal);

  StatusLocalSm(const Vek::PtrConst<Interface::IntfStatusLocal>& statusLocal, IntfStatusOperStatusSm* owner) {
    const auto queue = [owner, intfId = statusLocal->intfId()] { owner->queue(intfId); };
    statusLocal_.watch(statusLocal).on(Interface::IntfStatusLocal::onNetNsName, queue);
    queue();
  }
};

IntfStatusOperStatusSm::IntfStatusOperStatusSm(const Vek::PtrConst<IntfStatusDir>& intfStatusDir,
                                               const Vek::PtrConst<IntfStatusLocalDir>& intfStatusLocalDir,
                                               Vek::Ptr<KernelOperStateManager> kosm,
                                               const Vek::PtrConst<KernelNetNsInfo::Root>& netNsCollection)
    : kosm_(std::move(kosm)) {
  clock_.onTime(Vek::activityManager().clock(), [this] { handleClock(); });
  intfStatusDir_.watch(intfStatusDir).on(IntfStatusDir::onIntfStatus, [this](Lanx::IntfId intfId) {
    statusSm_.follow(intfId, intfStatusDir_->intfStatus(intfId), this);
  });
  intfStatusLocalDir_.watch(intfStatusLocalDir)
      .on(IntfStatusLocalDir::onIntfStatusLocal, [this](Lanx::IntfId intfId) {
        statusLocalSm_.follow(intfId, intfStatusLocalDir_->intfStatusLocal(intfId), this);
      });
  netNsCollection_.watch(netNsCollection)
      .on(KernelNetNsInfo::Root::onNetNsByName,
          [this](const Lanx::NamespaceName& name) { handleNetNs(name); });

  statusSm_.followAll(intfStatusDir->intfStatus(), this);
  statusLocalSm_.followAll(intfStatusLocalDir->intfStatusLocal(), this);
}

void IntfStatusOperStatusSm::doSyncIntfStatus(Lanx::IntfId intfId) {
  backlog_.erase(intfId);
  const auto status = intfStatusDir_->intfStatus(intfId);
  const auto statusLocal = intfStatusLocalDir_->intfStatusLocal(intfId);
  if (!status || !statusLocal) return;
  kosm_->doSetOperState(Lanx::deviceName(intfId), status->operStatus(), statusLocal->netNsName());
}

void IntfStatusOperStatusSm::handleNetNs(const Lanx::NamespaceName& name) {
  if (!netNsCollection_->netNsByName(name)) return;
  for (const auto& [intfId, statusLocal] : intfStatusLocalDir_->intfStatusLocal()) {
    if (statusLocal->netNsName() == name) queue(intfId);
  }
}

void IntfStatusOperStatusSm::queue(Lanx::IntfId intfId) {
  backlog_.insert(intfId);
  if (clock_.timeMin() == Vek::endOfTime) clock_.timeMinIs(Vek::asSoonAsPossible);
}

void IntfStatusOperStatusSm::handleClock() {
  const Vek::Seconds deadline = Vek::now() + sliceTime;
  while (!backlog_.empty()) {
    doSyncIntfStatus(*backlog_.begin());
    if (Vek::now() > deadline) return clock_.timeMinIs(Vek::asSoonAsPossible);
  }
}

}  // namespace KernelOperState
