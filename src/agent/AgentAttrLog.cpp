/*
 * Tells the deferral machines when to hold back, by watching how full the send buffer of the
 * attribute log's socket is. Setting the descriptor works out a threshold once; isAttrLogReady
 * then compares the queued bytes with it, but only on some of its calls.
 */
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>

#include "agent/Agent.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {
namespace {

constexpr int32_t none = -1;

}  // namespace

void Agent::attrLogCodefInit(const Vek::Ptr<Zerith::EntityManager>&) {
  if (!nboAttrLogOutSm()) return;
  // Folds every negative descriptor into -1, the one value the rest tests for.
  const int32_t descriptor = std::max(nboAttrLogOutSm()->descriptor(), none);
  FAST_TRACE(3, "attrLogCodefInit fd:", descriptor);
  attrLogSockFdIs(descriptor);
}

void Agent::attrLogSockFdIs(int32_t descriptor) {
  if (descriptor == attrLogSockFd_) return;
  attrLogSockFd_ = descriptor;
  handleAttrLogSockFd();
}

void Agent::handleAttrLogSockFd() {
  if (attrLogSockFd() == none) return;
  int32_t size = 0;
  socklen_t length = sizeof size;
  const bool known = getsockopt(attrLogSockFd(), SOL_SOCKET, SO_SNDBUF, &size, &length) == 0;
  if (!known) size = none;
  // Linux reports twice the size that was asked for, to cover its own bookkeeping: a reported
  // 425984 gives a threshold of 212992.
  attrLogKernBufferThresholdIs(known ? size / 2 : none);
  FAST_TRACE(3, "handleAttrLogSockFd sockFd:", attrLogSockFd(), ", kernBufferSize:", size,
             ", kernBufferThreshold:", attrLogKernBufferThreshold());
  attrLogKernBufferSizeIs(size);
}

int32_t Agent::getAttrLogKernBufferUsage() const {
  FAST_TRACE(1, "Agent::getAttrLogKernBufferUsage");
  if (attrLogSockFd() == none) return none;
  int usage = 0;
  // SIOCOUTQ gives the bytes still in the send queue.
  if (ioctl(attrLogSockFd(), SIOCOUTQ, &usage) != 0) VEK_FAIL("0");
  return usage;
}

bool Agent::isAttrLogReady() {
  // Without a socket nothing resets the countdown, so it stops at zero.
  if (iterUntilBufferCheck() > 0) iterUntilBufferCheckDec(1);
  if (!nboAttrLogOutSm() || iterUntilBufferCheck() > 0) return true;

  attrLogKernBufferUsageIs(getAttrLogKernBufferUsage());
  if (attrLogKernBufferUsage() > attrLogKernBufferThreshold()) {
    FAST_TRACE(3, "Buffer usage:", attrLogKernBufferUsage(),
               " is above threshold:", attrLogKernBufferThreshold());
    // Makes the very next call measure again, instead of waiting 25 calls.
    iterUntilBufferCheckIs(1);
    attrLogAboveThresholdCountInc(1);
    return false;
  }
  iterUntilBufferCheckIs(maxIterUntilBufferCheck);
  return true;
}

}  // namespace Orvo
