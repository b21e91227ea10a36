/*
 * Passes each call to a test hook if one is set, otherwise to the real clock, sleep or yield. The
 * hooks are one process-wide set without a lock.
 */
#include "platform/base/monotonic_time.h"

#include <sched.h>

#include <thread>

namespace base {
namespace {

ScopedSchedulingHooksForTesting::Hooks& CurrentHooks() {
  static ScopedSchedulingHooksForTesting::Hooks hooks;
  return hooks;
}

}  // namespace

int64_t MonotonicMicroseconds() {
  if (CurrentHooks().now)
    return CurrentHooks().now();
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepFor(std::chrono::microseconds duration) {
  if (CurrentHooks().sleep)
    return CurrentHooks().sleep(duration);
  std::this_thread::sleep_for(duration);
}

void YieldThread() {
  if (CurrentHooks().yield)
    return CurrentHooks().yield();
  sched_yield();
}

ScopedSchedulingHooksForTesting::ScopedSchedulingHooksForTesting(Hooks hooks)
    : previous_(CurrentHooks()) {
  // Replaces the whole set, so an empty member also hides an outer scope's hook. Nested scopes
  // must end in reverse order to restore correctly.
  CurrentHooks() = std::move(hooks);
}

ScopedSchedulingHooksForTesting::~ScopedSchedulingHooksForTesting() {
  CurrentHooks() = std::move(previous_);
}

}  // namespace base
