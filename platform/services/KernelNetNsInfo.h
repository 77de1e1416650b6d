#pragma once

#include <cstdint>
#include <map>

#include "lanx/NamespaceName.h"
#include "vek/Attributes.h"
#include "vek/DescriptorReactor.h"
#include "vek/FileDescriptor.h"
#include "vek/Machine.h"

namespace KernelNetNsInfo {

class Node : public Vek::Entry<Lanx::NamespaceName> {
  VEK_ENTITY(KernelNetNsInfo::Node, Entry);
  VEK_KEY(netNsName);
};

// The namespaces of `ip netns`. Lanx::DEFAULT_NS is never among them.
class Root : public Vek::Entity {
  VEK_ENTITY(KernelNetNsInfo::Root, Entity);
  VEK_ENTITIES(Lanx::NamespaceName, Node, netNsByName, NetNsByName);
};

// Keeps a root equal to the named namespaces, from the moment it is built, and keeps none of them alive. A
// name counts once its namespace is mounted. However fast a namespace is deleted and made again, that is a
// removal and then an addition.
class Manager : public Vek::Machine {
 public:
  explicit Manager(Vek::Ptr<Root> root);

 private:
  // The kernel gives a dead namespace's inode number to the next one; the time of the name tells them apart.
  struct Identity {
    uint64_t inode;
    int64_t seconds;
    int64_t nanoseconds;
    bool operator==(const Identity&) const = default;
  };
  using Identities = std::map<Lanx::NamespaceName, Identity>;

  void handleChange();
  void watchFolder();
  Identities readFolder() const;

  Vek::Ptr<Root> root_;
  Identities identities_;
  Vek::FileDescriptor inotify_;
  Vek::FileDescriptor mountTable_;
  int folderWatch_ = -1;
  Vek::DescriptorReactor folderChanges_{this};
  Vek::DescriptorReactor mountChanges_{this};
};

}  // namespace KernelNetNsInfo
