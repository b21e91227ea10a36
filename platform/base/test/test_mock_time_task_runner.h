// A task runner on a mock clock, for tests of code that posts delayed work: nothing runs until the
// test runs it, and time moves only when the test moves it.
#ifndef PLATFORM_BASE_TEST_TEST_MOCK_TIME_TASK_RUNNER_H_
#define PLATFORM_BASE_TEST_TEST_MOCK_TIME_TASK_RUNNER_H_

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/base/once_callback.h"
#include "platform/base/delayed_task_runner.h"

namespace base {

class TestMockTimeTaskRunner : public TaskRunner {
 public:
  TestMockTimeTaskRunner() = default;

  // Thread-safe; tasks run only on the thread that calls the Run and FastForward methods.
  bool PostDelayedTask(OnceClosure task, std::chrono::microseconds delay) override;

  // Runs every task due now, including those that tasks post meanwhile, earliest first.
  void RunUntilIdle();
  // Moves the clock forward by `delta`, running each task when its due time is reached.
  void FastForwardBy(std::chrono::microseconds delta);

  // The mock clock, in microseconds on an arbitrary origin.
  int64_t NowMicroseconds() const;
  size_t GetPendingTaskCount() const;
  // Delay from now to the next pending task; microseconds::max() when none is pending.
  std::chrono::microseconds NextPendingTaskDelay() const;
  // The delay of every task posted so far, in posting order.
  std::vector<std::chrono::microseconds> PostedDelays() const;

 private:
  struct Pending {
    int64_t due;
    uint64_t sequence;
    OnceClosure task;
  };
  ~TestMockTimeTaskRunner() override = default;

  // Takes the earliest task due at or before `limit`; false when there is none.
  bool TakeNext(int64_t limit, OnceClosure* task);

  mutable std::mutex lock_;
  int64_t now_ = 1'000'000'000;
  uint64_t next_sequence_ = 0;
  std::vector<Pending> pending_;
  std::vector<std::chrono::microseconds> posted_delays_;
};

}  // namespace base

#endif  // PLATFORM_BASE_TEST_TEST_MOCK_TIME_TASK_RUNNER_H_
