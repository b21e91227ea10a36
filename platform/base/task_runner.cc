/*
 * Keeps one process-wide FIFO of closures behind a mutex: PostTask appends to it, and RunUntilIdle
 * pops and runs the closures one by one until it finds the queue empty.
 */
#include "platform/base/task_runner.h"

#include <deque>
#include <mutex>
#include <utility>

namespace base {
namespace {

struct Queue {
  std::mutex lock;
  std::deque<OnceClosure> tasks;
};

Queue& GetQueue() {
  // Never deleted, so the queue stays usable while static objects are destroyed at exit.
  static Queue* queue = new Queue;
  return *queue;
}

}  // namespace

void PostTask(OnceClosure task) {
  Queue& queue = GetQueue();
  std::lock_guard<std::mutex> hold(queue.lock);
  queue.tasks.push_back(std::move(task));
}

size_t RunUntilIdle() {
  Queue& queue = GetQueue();
  size_t ran = 0;
  for (;;) {
    OnceClosure task;
    {
      std::lock_guard<std::mutex> hold(queue.lock);
      if (queue.tasks.empty())
        return ran;
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    // Run outside the lock: a task may post more.
    std::move(task).Run();
    ++ran;
  }
}

}  // namespace base
