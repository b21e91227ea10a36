/*
 * Exercises both ends of the wait: a condition met by another thread, and one that never holds.
 */
#include "tests/support/wait.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

TEST(WaitUntilTest, ReturnsOnceAnotherThreadMakesTheConditionTrue) {
  std::atomic<bool> done{false};
  std::thread setter([&done] { done = true; });
  EXPECT_TRUE(WaitUntil("the flag", [&done] { return done.load(); }));
  // An expectation failure above does not leave the test, so the join is still reached; destroying
  // a joinable thread would terminate the process.
  setter.join();
}

TEST(WaitUntilTest, AFailureNamesWhatWasAwaitedAndComesAtTheDeadline) {
  const auto start = std::chrono::steady_clock::now();
  const testing::AssertionResult result = WaitUntil(
      "the moon", [] { return false; }, 300ms);
  EXPECT_FALSE(result);
  // The start is taken before the call sets its deadline, so a full wait cannot measure short.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_THAT(result.message(), testing::HasSubstr("timed out after 0.3 s waiting for the moon"));
}

}  // namespace
}  // namespace test_support
