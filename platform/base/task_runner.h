// The process's task queue: work posted now runs later, when the owner of the loop drains it.
#ifndef PLATFORM_BASE_TASK_RUNNER_H_
#define PLATFORM_BASE_TASK_RUNNER_H_

#include <cstddef>

#include "platform/base/once_callback.h"

namespace base {

// Queues `task` behind every task posted before it. Thread-safe.
void PostTask(OnceClosure task);

// Runs queued tasks in order, including those they post, until the queue is empty; answers how
// many ran. Call from the thread that owns the loop.
size_t RunUntilIdle();

}  // namespace base

#endif  // PLATFORM_BASE_TASK_RUNNER_H_
