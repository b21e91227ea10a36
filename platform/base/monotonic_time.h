// The monotonic clock, sleeping and yielding, with a seam for tests that must see or steer them.
#ifndef PLATFORM_BASE_MONOTONIC_TIME_H_
#define PLATFORM_BASE_MONOTONIC_TIME_H_

#include <chrono>
#include <cstdint>
#include <functional>

namespace base {

// Microseconds on a monotonic clock with an arbitrary origin; never goes back.
int64_t MonotonicMicroseconds();

// Blocks the calling thread for at least `duration`.
void SleepFor(std::chrono::microseconds duration);

// Gives the processor to another ready thread, for about a millisecond at most (the system's
// yield; stands in for a thread switch that depresses the caller's priority for 1 ms).
void YieldThread();

// Replaces the three calls above while it lives (an empty member keeps the real call).
// Install before the threads that use them start, remove after they end.
class ScopedSchedulingHooksForTesting {
 public:
  struct Hooks {
    std::function<int64_t()> now = nullptr;
    std::function<void(std::chrono::microseconds)> sleep = nullptr;
    std::function<void()> yield = nullptr;
  };
  explicit ScopedSchedulingHooksForTesting(Hooks hooks);
  ~ScopedSchedulingHooksForTesting();
  ScopedSchedulingHooksForTesting(const ScopedSchedulingHooksForTesting&) = delete;
  ScopedSchedulingHooksForTesting& operator=(const ScopedSchedulingHooksForTesting&) = delete;

 private:
  Hooks previous_;
};

}  // namespace base

#endif  // PLATFORM_BASE_MONOTONIC_TIME_H_
