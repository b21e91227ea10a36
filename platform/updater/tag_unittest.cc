/*
 * Checks the tag parser with a table of well-formed and malformed tags, then the command-line
 * wrapper with and without the switch.
 */
#include "platform/updater/tag.h"

#include <gtest/gtest.h>

namespace tagging {
namespace {

TEST(TagTest, UsageStatsIsReadFromAWellFormedTag) {
  const struct {
    const char* tag;
    bool valid;
    std::optional<bool> usage_stats;
  } cases[] = {
      {"appguid={x}&usagestats=1", true, true}, {"usagestats=0", true, false},
      {"appguid={x}", true, std::nullopt},      {"", true, std::nullopt},
      {"usagestats=true", false, std::nullopt}, {"usagestats=1&usagestats=1", false, std::nullopt},
      {"usagestats", false, std::nullopt},      {"=1&usagestats=1", false, std::nullopt},
  };
  for (const auto& test : cases) {
    const std::optional<TagArgs> args = ParseTagArgs(test.tag);
    ASSERT_EQ(args.has_value(), test.valid) << test.tag;
    // Malformed tags have no value to inspect, so usage_stats is compared only for valid ones.
    if (args) {
      EXPECT_EQ(args->usage_stats_enable, test.usage_stats) << test.tag;
    }
  }
  EXPECT_FALSE(GetTagArgs(base::CommandLine({"updater", "--install"})));
  EXPECT_EQ(GetTagArgs(base::CommandLine({"updater", "--tag=usagestats=1"}))->usage_stats_enable,
            true);
}

}  // namespace
}  // namespace tagging
