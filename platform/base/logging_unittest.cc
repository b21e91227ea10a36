/*
 * Checks, through a capturing handler, that messages arrive without prefix and that VLOG obeys the
 * verbose level.
 */
#include "platform/base/logging.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace logging {
namespace {

TEST(LoggingTest, HandlerSeesMessagesAndVerboseLevelFilters) {
  std::vector<std::pair<int, std::string>> seen;
  SetLogMessageHandler([&](LogSeverity, int level, const std::string& text) {
    seen.emplace_back(level, text);
    return true;
  });
  SetVerboseLevel(1);
  LOG(ERROR) << "bad " << 7;
  VLOG(1) << "shown";
  VLOG(2) << "hidden";
  SetVerboseLevel(0);
  // The handler refers to the local vector, so it must be removed before the test returns; the
  // level is global too.
  SetLogMessageHandler(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(0, std::string("bad 7")));
  EXPECT_EQ(seen[1], std::make_pair(1, std::string("shown")));
}

}  // namespace
}  // namespace logging
