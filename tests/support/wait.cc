/*
 * Polls a caller's condition until it holds or a deadline passes. The condition is tested before
 * the clock, so it runs at least once even with a zero limit, and once more after the last sleep.
 */
#include "tests/support/wait.h"

#include <stdio.h>

#include <algorithm>
#include <string>
#include <thread>

namespace test_support {

testing::AssertionResult WaitUntil(std::string_view what,
                                   const std::function<bool()>& condition,
                                   std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  // Quick first looks for what is nearly there; then no busier than needed.
  std::chrono::milliseconds interval(1);
  while (!condition()) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      char seconds[32];
      snprintf(seconds, sizeof(seconds), "%g", std::chrono::duration<double>(limit).count());
      return testing::AssertionFailure()
             << "timed out after " << seconds << " s waiting for " << what;
    }
    // Cut to the time left, so the final look falls at the deadline rather than up to 100 ms
    // later.
    std::this_thread::sleep_for(std::min<Clock::duration>(interval, deadline - now));
    // Pauses run 1, 2, 4 ... 64, then stay at 100 ms.
    interval = std::min(interval * 2, std::chrono::milliseconds(100));
  }
  return testing::AssertionSuccess();
}

}  // namespace test_support
