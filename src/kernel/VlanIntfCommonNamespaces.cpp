// The namespaces that devices live in, and a socket in each.

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "kernel/VlanIntfCommon.h"
#include "lanx/Devices.h"
#include "lanx/Namespaces.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {

using Lanx::DEFAULT_NS;
using Lanx::NamespaceName;

namespace {

// No two namespaces have the same while both are alive; 0 for none.
ino_t identityOf(const Vek::FileDescriptor& ns) {
  struct stat status {};
  return ns && ::fstat(ns.get(), &status) == 0 ? status.st_ino : 0;
}

ino_t identityOfSocket(int socket) { return identityOf(Vek::FileDescriptor(::ioctl(socket, SIOCGSKNS))); }

}  // namespace

bool VlanIntfCommon::namespaceExists(const NamespaceName& name) const {
  return netNsCollection_ && netNsCollection_->netNsByName(name);
}

int VlanIntfCommon::nsSocketFd(const NamespaceName& name) const {
  if (name == DEFAULT_NS) return socketFd();
  const auto found = namespaces_.find(name);
  return found == namespaces_.end() ? noSocket : found->second.socket.get();
}

int32_t VlanIntfCommon::nsIntfRefcount(const NamespaceName& name) const {
  const auto found = namespaces_.find(name);
  return found == namespaces_.end() ? 0 : found->second.intfRefcount;
}

int VlanIntfCommon::nsSocketFdFromIntfStatusLocal(
    const Vek::PtrConst<Interface::IntfStatusLocal>& isl) const {
  return isl ? deviceSocketFd(isl->intfId()) : socketFd();
}

int VlanIntfCommon::deviceSocketFd(Lanx::IntfId intfId) const {
  return nsSocketFd(orDefault(intfNamespace_.get(intfId)));
}

void VlanIntfCommon::prepNs(const NamespaceName& dstNs) {
  TIMED_RECORD(8, "VlanIntfCommon::prepNs(): dstNs = ", dstNs);
  FAST_TRACE(8, "VlanIntfCommon::prepNs(): dstNs = ", dstNs);
  if (const int fd = nsSocketFd(dstNs); fd != noSocket) {
    FAST_TRACE(8, "VlanIntfCommon(prepNs(): dstNs = ", dstNs, " Socket: ", fd);
    return;
  }
  if (!namespaceExists(dstNs)) {
    FAST_TRACE(8, "VlanIntfCommon::prepNs(): dstNs = ", dstNs, " has not been configured yet");
    return;
  }
  Vek::FileDescriptor socket = Lanx::socketAt(AF_INET, SOCK_STREAM, 0, dstNs);
  if (!socket) {
    FAST_TRACE(8, "VlanIntfCommon(prepNs(): dstNs = ", dstNs, " socketAt failed: ", Vek::ErrorText{errno});
    return;
  }

  const ino_t identity = identityOfSocket(socket.get());
  // Under a second name, the devices that belong there would look like strays.
  const bool isSwept = isInUse(identity);
  namespaces_[dstNs] = {.socket = std::move(socket), .identity = identity};
  if (!isSwept) doRemoveUnneededVlanNetworkDevices(nsSocketFd(dstNs), dstNs);
}

bool VlanIntfCommon::isInUse(ino_t identity) const {
  return identity == identityOf(Lanx::getnsByName(DEFAULT_NS)) ||
         std::ranges::any_of(namespaces_,
                             [&](const auto& entry) { return entry.second.identity == identity; });
}

void VlanIntfCommon::handleNsByName() {
  if (!netNsCollection_) return;
  for (const auto& [name, node] : netNsCollection_->netNsByName()) handleNsByName(name);
}

void VlanIntfCommon::handleNsByName(const NamespaceName& name) {
  FAST_TRACE(8, "VlanIntfCommon::handleNsByName(name=", name, ")");
  const auto used = namespaces_.find(name);
  if (!namespaceExists(name)) {
    if (used == namespaces_.end()) return;
    if (used->second.intfRefcount == 0) {
      FAST_TRACE(8, "Freeing FD to unused namespace ", name);
      namespaces_.erase(used);
      return;
    }
    // Our socket alone would keep the namespace, with our devices and their VLAN ids. Until the name is
    // back, its interfaces have no device, as at a fresh start.
    FAST_TRACE(0, "Namespace ", name, " was deleted");
    doAbandonNamespace(name);
    evaluateInterfaceConfiguration();
    return;
  }
  if (used != namespaces_.end() && used->second.identity != identityOf(Lanx::getnsByName(name))) {
    FAST_TRACE(0, "Namespace ", name, " was made anew");
    doAbandonNamespace(name);
  }
  if (!namespaces_.contains(name) && holdsDevicesOfOurs(name)) prepNs(name);
  evaluateInterfaceConfiguration();
}

// The name is no longer the namespace's. The devices there still hold their VLAN ids.
void VlanIntfCommon::doAbandonNamespace(const NamespaceName& name) {
  for (const auto& [intfId, ns] : intfNamespace_) {
    if (ns != name) continue;
    const Vek::String8 deviceName = Lanx::deviceName(intfId);
    doDestroyVlanDevice(deviceName, intfStatusLocal(deviceName));
  }
  namespaces_.erase(name);
}

// The namespace has its socket.
void VlanIntfCommon::intfNamespaceIs(Lanx::IntfId intfId, const NamespaceName& name) {
  if (intfNamespace_.get(intfId) == name) return;
  intfNamespaceDel(intfId);
  intfNamespace_.set(intfId, name);
  if (name != DEFAULT_NS) ++namespaces_.at(name).intfRefcount;
}

void VlanIntfCommon::intfNamespaceDel(Lanx::IntfId intfId) {
  const NamespaceName oldNsName = intfNamespace_.erase(intfId).value_or(DEFAULT_NS);
  if (oldNsName == DEFAULT_NS) return;
  const int32_t remaining = --namespaces_.at(oldNsName).intfRefcount;
  VEK_ASSERT_TEXT(remaining >= 0, "nsIntfRefcount( oldNsName ) >= 0");
  if (remaining > 0) return;
  FAST_TRACE(8, "Freeing FD to namespace ", oldNsName);
  namespaces_.erase(oldNsName);
}

void VlanIntfCommon::setIntfStatusLocalNetNsName(const Vek::Ptr<Interface::IntfStatusLocal>& intfStatusLocal,
                                                 const NamespaceName& nsName) {
  if (!intfStatusLocal) return;
  const NamespaceName& oldNsName = orDefault(intfStatusLocal->netNsName());
  FAST_TRACE(
      8, "void Orvo::VlanIntfCommon::setIntfStatusLocalNetNsName(const Interface::IntfStatusLocal::Ptr&, ",
      "Lanx::NamespaceName): oldNsName=", oldNsName, ", newNsName=", nsName);
  if (oldNsName != nsName) intfStatusLocal->netNsNameIs(nsName);
}

}  // namespace Orvo
