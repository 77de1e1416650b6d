#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "lanx/NamespaceName.h"
#include "netlink/Reply.h"
#include "vek/Attributes.h"
#include "vek/DescriptorReactor.h"
#include "vek/FileDescriptor.h"
#include "vek/Machine.h"

namespace KernelNetworkInfo {

// One kernel device, complete when it is announced. A change of flags or MTU keeps it; a device that is made
// anew or renamed gets a new entity.
class Interface : public Vek::Entry<Vek::String8> {
  VEK_ENTITY(KernelNetworkInfo::Interface, Entry);
  VEK_KEY(ifName);
  VEK_ATTRIBUTE(int32_t, ifindex, Ifindex);
  // IFF_UP and the like.
  VEK_ATTRIBUTE(uint32_t, flags, Flags);
  VEK_ATTRIBUTE(uint32_t, mtu, Mtu);
  // "vlan", "veth" and so on; empty for hardware.
  VEK_ATTRIBUTE(Vek::String8, kind, Kind);
  // 0 for any other kind than "vlan".
  VEK_ATTRIBUTE(uint16_t, vlanId, VlanId);
};

class Root : public Vek::Entity {
  VEK_ENTITY(KernelNetworkInfo::Root, Entity);
  VEK_REFERENCES(Vek::String8, Interface, interfaceByName, InterfaceByName);

  // 0 while there is no such device.
  uint32_t mtuOf(const Vek::String8& name) const;
};

// Keeps a root equal to the devices of one namespace, from the moment it is built. Its sockets keep that
// namespace alive. For a namespace that cannot be entered, the root stays empty.
class Manager : public Vek::Machine {
 public:
  // Room for a few events of each of 4094 devices. The kernel takes only what waits.
  static constexpr int defaultEventBufferSize = 32 * 1024 * 1024;

  // An empty name is the process's own namespace.
  Manager(Vek::Ptr<Root> root, const Lanx::NamespaceName& ns, int eventBufferSize = defaultEventBufferSize);

 private:
  bool openSockets(int eventBufferSize);
  void handleEvents();
  void handleEvent(const Netlink::Message& message);
  void resynchronize();
  void discardEvents();
  void removeAllBut(const std::vector<Netlink::Link>& links);
  void enter(const Netlink::Link& link);
  void remove(int32_t ifindex);

  const Lanx::NamespaceName& traceKey() const { return ns_; }

  Vek::Ptr<Root> root_;
  Lanx::NamespaceName ns_;
  std::unordered_map<int32_t, Vek::Ptr<Interface>> interfaceByIfindex_;
  Vek::FileDescriptor eventSocket_;
  Vek::FileDescriptor dumpSocket_;
  Vek::DescriptorReactor events_{this};
  Vek::ClockReactor retryClock_{this};
};

Vek::Ptr<Root> rootFactory(Vek::Name name);
Vek::Ptr<Manager> managerFactory(const Vek::Ptr<Root>& root, const Lanx::NamespaceName& ns);

}  // namespace KernelNetworkInfo
