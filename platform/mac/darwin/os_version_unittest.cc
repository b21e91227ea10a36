/*
 * Runs a table of kernel releases through the version functions, then checks the default release.
 */
#include "platform/mac/darwin/os_version.h"

#include <gtest/gtest.h>

#include "platform/mac/darwin/system_info.h"

namespace darwin {
namespace {

TEST(OsVersionTest, MacVersionFollowsTheKernelRelease) {
  // Releases 20.1.0 and 19.6.0 lie on either side of the change in numbering. "24.0" shows that a
  // third part is not needed, and the last two rows that unreadable text gives zeros.
  const struct {
    const char* release;
    OperatingSystemVersion expected;
    const char* text;
  } cases[] = {
      {"23.6.0", {14, 6, 0}, "14.6.0"},   {"20.1.0", {11, 1, 0}, "11.1.0"},
      {"19.6.0", {10, 15, 6}, "10.15.6"}, {"24.0", {15, 0, 0}, "15.0.0"},
      {"banana", {0, 0, 0}, "0.0.0"},     {"", {0, 0, 0}, "0.0.0"},
  };
  for (const auto& c : cases) {
    SetKernelReleaseForTesting(c.release);
    const OperatingSystemVersion version = OperatingSystemVersionNumbers();
    EXPECT_EQ(version.major, c.expected.major) << c.release;
    EXPECT_EQ(version.minor, c.expected.minor) << c.release;
    EXPECT_EQ(version.bugfix, c.expected.bugfix) << c.release;
    EXPECT_EQ(OperatingSystemVersionText(), c.text);
  }
  // The override outlasts the loop, so it is cleared before the default is read.
  SetKernelReleaseForTesting(std::nullopt);
  // The default release is a supported macOS.
  EXPECT_GE(OperatingSystemVersionNumbers().major, 11);
}

}  // namespace
}  // namespace darwin
