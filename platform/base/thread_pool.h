// The process's pool of worker threads, whose tasks may block: post with base::ThreadPool while a
// ScopedThreadPool lives (main() creates one).
#ifndef PLATFORM_BASE_THREAD_POOL_H_
#define PLATFORM_BASE_THREAD_POOL_H_

#include <chrono>

#include "platform/base/once_callback.h"
#include "platform/base/ref_counted.h"
#include "platform/base/delayed_task_runner.h"

namespace base {

class ThreadPool {
 public:
  // False when no pool runs; the task is then destroyed unrun.
  static bool PostTask(OnceClosure task);
  static bool PostDelayedTask(OnceClosure task, std::chrono::microseconds delay);
  // A runner that runs its tasks one at a time, in the order they become due, on the pool.
  static scoped_refptr<TaskRunner> CreateSequencedTaskRunner();
};

// Starts the process's pool; destroying it drops the tasks not yet due and waits for the running
// ones. One at a time.
class ScopedThreadPool {
 public:
  explicit ScopedThreadPool(int workers = 4);
  ~ScopedThreadPool();
  ScopedThreadPool(const ScopedThreadPool&) = delete;
  ScopedThreadPool& operator=(const ScopedThreadPool&) = delete;

 private:
  class Workers;
  scoped_refptr<Workers> workers_;
};

// Sends ThreadPool's tasks to `runner` while it lives, e.g. a mock-time runner in a test.
class ScopedThreadPoolOverrideForTesting {
 public:
  explicit ScopedThreadPoolOverrideForTesting(scoped_refptr<TaskRunner> runner);
  ~ScopedThreadPoolOverrideForTesting();
  ScopedThreadPoolOverrideForTesting(const ScopedThreadPoolOverrideForTesting&) = delete;
  ScopedThreadPoolOverrideForTesting& operator=(const ScopedThreadPoolOverrideForTesting&) = delete;

 private:
  scoped_refptr<TaskRunner> previous_;
};

}  // namespace base

#endif  // PLATFORM_BASE_THREAD_POOL_H_
