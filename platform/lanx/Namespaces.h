#pragma once

#include "lanx/NamespaceName.h"
#include "vek/FileDescriptor.h"

namespace Lanx {

// Where `ip netns` keeps its namespaces.
inline constexpr const char* namespaceFolder = "/run/netns";

// A descriptor of the network namespace of that name; none, with errno set, if there is no such namespace.
Vek::FileDescriptor getnsByName(const NamespaceName& name);

// A new socket that lives in the network namespace of that name; none, with errno set, on failure.
// Either way the caller is still in its own namespace afterwards.
Vek::FileDescriptor socketAt(int domain, int type, int protocol, const NamespaceName& name);

}  // namespace Lanx
