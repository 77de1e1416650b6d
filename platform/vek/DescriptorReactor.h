#pragma once

#include <cstdint>
#include <functional>

#include "vek/MachineBase.h"

namespace Vek {

// A machine's interest in one descriptor, which it does not own.
class DescriptorReactor {
 public:
  explicit DescriptorReactor(Machine* owner) : owner_(owner) {}
  DescriptorReactor(const DescriptorReactor&) = delete;
  DescriptorReactor& operator=(const DescriptorReactor&) = delete;
  ~DescriptorReactor() { stop(); }

  // Once. The handler runs on every turn of the event loop in which poll(2) reports anything, errors too.
  void onReady(std::function<void()> handler) { handler_ = std::move(handler); }

  // `events` is POLLIN, POLLOUT or both.
  void watch(int descriptor, short events);
  void stop();

 private:
  friend class ActivityManager;

  Machine* owner_;
  std::function<void()> handler_;
  uint64_t ticket_ = 0;  // 0 while it watches nothing.
  int descriptor_ = -1;
  short events_ = 0;
};

}  // namespace Vek
