#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "vek/DescriptorReactor.h"
#include "vek/FileDescriptor.h"
#include "vek/MachineBase.h"

namespace Host {

// One function run in a child process, which has the memory of this one as it stood at the start, as copies
// of its own. The child writes to nothing that it shares but what the function was given, runs no clean-up
// of this process's, and ends with this process at the latest. Its end is heard from the event loop.
class ChildTask : public Vek::Machine {
 public:
  // The child's work: returns 0 when it is done, else the errno of its failure.
  using Work = std::function<int()>;
  // Told why the work failed, or an empty text.
  using DoneHandler = std::function<void(const std::string& failure)>;

  // The process must have no other thread. Throws Refusal.
  ChildTask(const Work& work, DoneHandler onDone);
  ChildTask(const ChildTask&) = delete;
  ChildTask& operator=(const ChildTask&) = delete;
  ~ChildTask() override;

  // Its end is told all the same, as a failure.
  void kill();

 private:
  void reap();

  pid_t child_ = -1;  // Until it is reaped.
  Vek::FileDescriptor ended_;
  Vek::DescriptorReactor endReactor_{this};
  DoneHandler onDone_;
};

}  // namespace Host
