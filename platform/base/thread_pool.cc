/*
 * Routes posted tasks to whichever runner is current for the process: a real pool of threads or a
 * test's override. Workers orders its tasks by due time in a priority queue, and its threads sleep
 * on a condition variable until the top one is due. SequencedTaskRunner sits on top of such a
 * runner and feeds it one task after another. ScopedThreadPool leaves the current slot before it
 * shuts its workers down, so calls that look up the runner afterwards no longer find it.
 */
#include "platform/base/thread_pool.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace base {
namespace {

std::mutex& CurrentLock() {
  static std::mutex lock;
  return lock;
}

// Hold CurrentLock() while using the returned reference.
scoped_refptr<TaskRunner>& Current() {
  static scoped_refptr<TaskRunner> runner;
  return runner;
}

// Returns a counted reference, so the runner stays alive for the caller even if the slot is
// exchanged right after the lock is released.
scoped_refptr<TaskRunner> CurrentRunner() {
  std::lock_guard<std::mutex> hold(CurrentLock());
  return Current();
}

// After the swap, runner holds the previous value, which an override keeps in order to restore it.
scoped_refptr<TaskRunner> ExchangeCurrent(scoped_refptr<TaskRunner> runner) {
  std::lock_guard<std::mutex> hold(CurrentLock());
  std::swap(Current(), runner);
  return runner;
}

// Runs its tasks one at a time on `pool`: a task due now joins the queue, and only one drain task
// at a time is on the pool.
class SequencedTaskRunner : public TaskRunner {
 public:
  explicit SequencedTaskRunner(scoped_refptr<TaskRunner> pool) : pool_(std::move(pool)) {}

  bool PostDelayedTask(OnceClosure task, std::chrono::microseconds delay) override {
    if (delay > std::chrono::microseconds::zero()) {
      // A delayed task waits in the pool and enters queue_ only when due, so a later post with a
      // shorter delay can run first. The bound reference keeps this runner alive meanwhile.
      scoped_refptr<SequencedTaskRunner> self(this);
      return pool_->PostDelayedTask(
          BindOnce([](scoped_refptr<SequencedTaskRunner> self,
                      OnceClosure task) { self->Enqueue(std::move(task)); },
                   std::move(self), std::move(task)),
          delay);
    }
    return Enqueue(std::move(task));
  }

 private:
  bool Enqueue(OnceClosure task) {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(std::move(task));
    // A drain is already posted or running and will reach the new task, so a second one would
    // break the one-at-a-time rule.
    if (running_)
      return true;
    running_ = true;
    return PostDrain();
  }

  // Called with lock_ held.
  bool PostDrain() {
    scoped_refptr<SequencedTaskRunner> self(this);
    if (pool_->PostTask(BindOnce(&SequencedTaskRunner::RunOne, std::move(self))))
      return true;
    running_ = false;
    queue_.clear();
    return false;
  }

  // Runs a single task and then reposts itself, which lets other pool tasks that are already due
  // go in between. The queue is not empty here, because a drain is posted only after a task was
  // queued.
  void RunOne() {
    OnceClosure task;
    {
      std::lock_guard<std::mutex> hold(lock_);
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without lock_, since the task may post to this same runner; running_ is still true, so
    // such a post only appends.
    std::move(task).Run();
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.empty())
      running_ = false;
    else
      PostDrain();
  }

  scoped_refptr<TaskRunner> pool_;
  std::mutex lock_;
  std::deque<OnceClosure> queue_;
  bool running_ = false;
};

}  // namespace

class ScopedThreadPool::Workers : public TaskRunner {
 public:
  explicit Workers(int count) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this] { Work(); });
  }

  bool PostDelayedTask(OnceClosure task, std::chrono::microseconds delay) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_)
      return false;
    pending_.push(Pending{std::chrono::steady_clock::now() + delay, next_sequence_++,
                          std::make_shared<OnceClosure>(std::move(task))});
    wake_.notify_one();
    return true;
  }

  // Drops what is not yet due and waits for the running tasks.
  void Shutdown() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      wake_.notify_all();
    }
    // Joined without lock_, which each worker needs in order to see stopping_ and leave Work.
    for (std::thread& thread : threads_)
      thread.join();
    threads_.clear();
    // Receives the tasks no worker has started, due or not. They are destroyed after the lock is
    // released, as their destructors may post here again.
    std::priority_queue<Pending> dropped;
    {
      std::lock_guard<std::mutex> hold(lock_);
      std::swap(dropped, pending_);
    }
  }

 private:
  struct Pending {
    std::chrono::steady_clock::time_point due;
    uint64_t sequence;
    std::shared_ptr<OnceClosure> task;
    // The queue's top is the earliest, then the first posted.
    bool operator<(const Pending& other) const {
      // priority_queue puts the greatest element on top, so the order is reversed: a task due at
      // 10 counts as less than one due at 5.
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };

  void Work() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stopping_) {
      if (pending_.empty()) {
        wake_.wait(hold);
        continue;
      }
      // Copied, because other threads may change the queue while wait_until has released the lock.
      const auto due = pending_.top().due;
      if (due > std::chrono::steady_clock::now()) {
        wake_.wait_until(hold, due);
        continue;
      }
      // top() is const, so the closure cannot be moved out of it, but the pointer can be copied.
      std::shared_ptr<OnceClosure> task = pending_.top().task;
      pending_.pop();
      hold.unlock();
      std::move(*task).Run();
      // Destroys the closure and its bound state before the lock is taken again, since a
      // destructor may post.
      task.reset();
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::priority_queue<Pending> pending_;
  uint64_t next_sequence_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

bool ThreadPool::PostTask(OnceClosure task) {
  return PostDelayedTask(std::move(task), {});
}

bool ThreadPool::PostDelayedTask(OnceClosure task, std::chrono::microseconds delay) {
  scoped_refptr<TaskRunner> runner = CurrentRunner();
  return runner && runner->PostDelayedTask(std::move(task), delay);
}

// The new runner stays tied to the runner current at this moment; a later override does not
// redirect it.
scoped_refptr<TaskRunner> ThreadPool::CreateSequencedTaskRunner() {
  scoped_refptr<TaskRunner> runner = CurrentRunner();
  if (!runner)
    return nullptr;
  return scoped_refptr<TaskRunner>(new SequencedTaskRunner(std::move(runner)));
}

ScopedThreadPool::ScopedThreadPool(int workers)
    : workers_(scoped_refptr<Workers>(new Workers(workers))) {
  ExchangeCurrent(workers_);
}

ScopedThreadPool::~ScopedThreadPool() {
  ExchangeCurrent(nullptr);
  workers_->Shutdown();
}

ScopedThreadPoolOverrideForTesting::ScopedThreadPoolOverrideForTesting(
    scoped_refptr<TaskRunner> runner)
    : previous_(ExchangeCurrent(std::move(runner))) {}

// Puts back what the constructor replaced, so nested overrides must end in reverse order.
ScopedThreadPoolOverrideForTesting::~ScopedThreadPoolOverrideForTesting() {
  ExchangeCurrent(std::move(previous_));
}

}  // namespace base
