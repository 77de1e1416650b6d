#pragma once

#include <linux/netlink.h>

namespace Orvo {

// The socket that the agent sends its requests on, for the caller to own; -1 on failure.
int createNetlinkSocket();

// Sends the request and waits for the kernel's acknowledgement: 0, or -1 with errno set. A reply that makes
// no sense gives EPROTO, so errno is never one left from an earlier call.
int netlinkReq(int fd, nlmsghdr* n);

// Appends an attribute to a request in a buffer of `maxlen` bytes: 0, or -1 if it does not fit.
int addAttr(nlmsghdr* n, int maxlen, int type, const void* data, int alen);

}  // namespace Orvo
