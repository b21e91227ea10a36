// Where work is posted: a task runner runs each task once, no earlier than its delay.
#ifndef PLATFORM_BASE_DELAYED_TASK_RUNNER_H_
#define PLATFORM_BASE_DELAYED_TASK_RUNNER_H_

#include <chrono>

#include "platform/base/once_callback.h"
#include "platform/base/ref_counted.h"

namespace base {

class TaskRunner : public RefCountedThreadSafe<TaskRunner> {
 public:
  // Queues `task` to run after `delay`. False when the runner has shut down; the task is then
  // destroyed unrun.
  virtual bool PostDelayedTask(OnceClosure task, std::chrono::microseconds delay) = 0;
  bool PostTask(OnceClosure task) { return PostDelayedTask(std::move(task), {}); }

 protected:
  friend class RefCountedThreadSafe<TaskRunner>;
  virtual ~TaskRunner() = default;
};

}  // namespace base

#endif  // PLATFORM_BASE_DELAYED_TASK_RUNNER_H_
