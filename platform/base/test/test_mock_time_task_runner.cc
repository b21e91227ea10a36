/*
 * Simulates delayed execution with a counter in place of a real clock. Posting stamps a task with
 * now_ plus its delay, and both run methods loop over TakeNext, which removes the earliest due
 * task and moves now_ up to its due time. lock_ guards this state but is released before a task
 * runs, so a task may post more work or read the clock.
 */
#include "platform/base/test/test_mock_time_task_runner.h"

#include <algorithm>

namespace base {

bool TestMockTimeTaskRunner::PostDelayedTask(OnceClosure task, std::chrono::microseconds delay) {
  std::lock_guard<std::mutex> hold(lock_);
  posted_delays_.push_back(delay);
  pending_.push_back(Pending{now_ + delay.count(), next_sequence_++, std::move(task)});
  return true;
}

bool TestMockTimeTaskRunner::TakeNext(int64_t limit, OnceClosure* task) {
  std::lock_guard<std::mutex> hold(lock_);
  auto next =
      std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        // Equal due times fall back to posting order.
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
      });
  if (next == pending_.end() || next->due > limit)
    return false;
  // max keeps the clock from going back when a task was already overdue, for instance one posted
  // with a negative delay.
  now_ = std::max(now_, next->due);
  *task = std::move(next->task);
  pending_.erase(next);
  return true;
}

void TestMockTimeTaskRunner::RunUntilIdle() {
  OnceClosure task;
  while (TakeNext(NowMicroseconds(), &task))
    std::move(task).Run();
}

void TestMockTimeTaskRunner::FastForwardBy(std::chrono::microseconds delta) {
  // Fixed before the loop, because TakeNext moves the clock as tasks run and a target computed
  // later would stretch the span.
  const int64_t target = NowMicroseconds() + delta.count();
  OnceClosure task;
  while (TakeNext(target, &task))
    std::move(task).Run();
  std::lock_guard<std::mutex> hold(lock_);
  // Covers the rest of the span after the last task that was due.
  now_ = std::max(now_, target);
}

int64_t TestMockTimeTaskRunner::NowMicroseconds() const {
  std::lock_guard<std::mutex> hold(lock_);
  return now_;
}

size_t TestMockTimeTaskRunner::GetPendingTaskCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_.size();
}

std::chrono::microseconds TestMockTimeTaskRunner::NextPendingTaskDelay() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (pending_.empty())
    return std::chrono::microseconds::max();
  int64_t earliest = pending_.front().due;
  for (const Pending& pending : pending_)
    earliest = std::min(earliest, pending.due);
  return std::chrono::microseconds(std::max<int64_t>(0, earliest - now_));
}

std::vector<std::chrono::microseconds> TestMockTimeTaskRunner::PostedDelays() const {
  std::lock_guard<std::mutex> hold(lock_);
  return posted_delays_;
}

}  // namespace base
