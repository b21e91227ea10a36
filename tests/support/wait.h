// Waiting in tests for something another process or thread brings about (a FIFO, a file, a process
// that ends, an interface that comes up): poll with a deadline, never sleep a fixed time, and say
// what was awaited when it does not come.
#ifndef TESTS_SUPPORT_WAIT_H_
#define TESTS_SUPPORT_WAIT_H_

#include <chrono>
#include <functional>
#include <string_view>

#include "gtest/gtest.h"

namespace test_support {

// A wait ends as soon as its condition holds, so only a failing run pays a long deadline; this one
// leaves room for a machine busy with other builds and tests.
inline constexpr std::chrono::milliseconds kDefaultWait = std::chrono::seconds(60);

// Checks `condition` until it holds or `limit` has passed, a few times a second at the least. On
// failure the result reads "timed out after N s waiting for <what>".
testing::AssertionResult WaitUntil(std::string_view what,
                                   const std::function<bool()>& condition,
                                   std::chrono::milliseconds limit = kDefaultWait);

}  // namespace test_support

#endif  // TESTS_SUPPORT_WAIT_H_
