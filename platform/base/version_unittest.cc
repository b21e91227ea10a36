/*
 * Checks version parsing through the text that GetString returns, and the environment lookup that
 * retries a name with its letter case flipped.
 */
#include "platform/base/version.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/environment.h"

namespace base {
namespace {

TEST(VersionTest, OnlyDottedDecimalComponentsAreValid) {
  // "01.2" comes back as "1.2" because components are kept as numbers; 4294967296 is one past the
  // 32-bit range.
  const struct {
    const char* text;
    const char* string;
  } cases[] = {
      {"129.0.6668.1", "129.0.6668.1"},
      {"7", "7"},
      {"01.2", "1.2"},
      {"", "invalid"},
      {"1..2", "invalid"},
      {"1.", "invalid"},
      {".1", "invalid"},
      {"1.2a", "invalid"},
      {"-1.2", "invalid"},
      {"4294967296", "invalid"},
      {"1 .2", "invalid"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Version(test.text).GetString(), test.string) << test.text;
  }
  EXPECT_EQ(Version().GetString(), "invalid");
}

TEST(EnvironmentTest, FallsBackToTheNameWithItsCaseFlipped) {
  // Both spellings are cleared first, as the process may have inherited either.
  unsetenv("VELMORA_TEST_Var");
  unsetenv("velmora_test_vAR");
  EXPECT_EQ(GetEnvVar("VELMORA_TEST_Var"), std::nullopt);
  setenv("velmora_test_vAR", "flipped", 1);
  EXPECT_EQ(GetEnvVar("VELMORA_TEST_Var"), "flipped");
  setenv("VELMORA_TEST_Var", "exact", 1);
  EXPECT_EQ(GetEnvVar("VELMORA_TEST_Var"), "exact");
  // An empty value still counts as set, so the flipped name is not used.
  setenv("VELMORA_TEST_Var", "", 1);
  EXPECT_EQ(GetEnvVar("VELMORA_TEST_Var"), "");
  unsetenv("VELMORA_TEST_Var");
  unsetenv("velmora_test_vAR");
}

}  // namespace
}  // namespace base
