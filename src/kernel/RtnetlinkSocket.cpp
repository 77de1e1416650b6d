/*
 * Opens an rtnetlink socket in the default namespace, sizes its buffers, binds it and hands the
 * bare descriptor to the caller, who then owns it; a failure at one of these steps gives -1
 * instead.
 */
#include <sys/socket.h>

#include <cerrno>

#include "kernel/Rtnetlink.h"
#include "netlink/Socket.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {
namespace {

constexpr int sendBufferSize = 32768;
constexpr int receiveBufferSize = 1048576;

bool setBufferSize(const Vek::FileDescriptor& socket, int option, int size) {
  // Linux cuts a size above the system limit without an error, so success does not prove that the
  // full size was granted.
  return ::setsockopt(socket.get(), SOL_SOCKET, option, &size, sizeof size) == 0;
}

}  // namespace

int createNetlinkSocket() {
  Vek::FileDescriptor socket = Netlink::openSocket(Lanx::DEFAULT_NS);
  if (!socket) return -1;
  if (!setBufferSize(socket, SO_SNDBUF, sendBufferSize)) {
    TRACE(0, "setsockopt SO_SNDBUF failure");
    return -1;
  }
  if (!setBufferSize(socket, SO_RCVBUF, receiveBufferSize)) {
    TRACE(0, "setsockopt SO_RCVBUF failure");
    return -1;
  }
  if (!Netlink::bindSocket(socket.get(), 0)) {
    TRACE(0, "bind failed: ", errno);
    return -1;
  }
  return socket.release();
}

}  // namespace Orvo
