/*
 * Checks the real sleep against the real clock, then two nested sets of hooks. Recorded calls and
 * fixed clock values show which set is active at each point.
 */
#include "platform/base/monotonic_time.h"

#include <vector>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(MonotonicTimeTest, SleepForLastsAtLeastItsDuration) {
  const int64_t before = MonotonicMicroseconds();
  SleepFor(std::chrono::microseconds(2000));
  EXPECT_GE(MonotonicMicroseconds() - before, 2000);
}

TEST(MonotonicTimeTest, HooksReplaceTheCallsAndNestedHooksRestore) {
  std::vector<std::string> calls;
  {
    ScopedSchedulingHooksForTesting outer({.now = [] { return int64_t{7}; },
                                           .sleep =
                                               [&](std::chrono::microseconds d) {
                                                 calls.push_back("sleep " +
                                                                 std::to_string(d.count()));
                                               },
                                           .yield = [&] { calls.push_back("yield"); }});
    {
      // Only the clock is set here. The outer sleep and yield hooks are not inherited, so they are
      // out of use until this scope ends.
      ScopedSchedulingHooksForTesting inner({.now = [] { return int64_t{9}; }});
      EXPECT_EQ(MonotonicMicroseconds(), 9);
      YieldThread();  // Real call: not recorded.
    }
    EXPECT_EQ(MonotonicMicroseconds(), 7);
    SleepFor(std::chrono::microseconds(1000));
    YieldThread();
  }
  // One yield, not two: the one made in the inner scope went to the system.
  EXPECT_EQ(calls, (std::vector<std::string>{"sleep 1000", "yield"}));
  // Above both fixed values, 7 and 9, so the real clock is back.
  EXPECT_GT(MonotonicMicroseconds(), 9);
}

}  // namespace
}  // namespace base
