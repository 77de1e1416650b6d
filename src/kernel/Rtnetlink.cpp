#include "kernel/Rtnetlink.h"

#include <cerrno>

#include "netlink/Request.h"
#include "netlink/Socket.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {

int netlinkReq(int fd, nlmsghdr* n) {
  TIMED_RECORD(9, "netlinkReq fd: ", fd);
  const Netlink::Outcome outcome =
      Netlink::exchange(fd, *n, [](const Netlink::Message&) { FAST_TRACE(0, "Unexpected reply"); });
  if (outcome) return 0;
  FAST_TRACE(0, outcome);
  errno = outcome.error();
  return -1;
}

int addAttr(nlmsghdr* n, int maxlen, int type, const void* data, int alen) {
  if (Netlink::appendAttribute(*n, maxlen, static_cast<uint16_t>(type), data, alen)) return 0;
  FAST_TRACE(0, "addAttr ERROR: data exceeds maxlen=", maxlen);
  return -1;
}

}  // namespace Orvo
