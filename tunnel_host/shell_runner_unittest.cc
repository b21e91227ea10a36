#include "tunnel_host/shell_runner.h"

#include <string>

#include "gtest/gtest.h"

namespace tunnel_host {
namespace {

TEST(ExecTest, ReturnsStandardOutputOnlyAndIgnoresTheExitStatus) {
  EXPECT_EQ(exec("echo one; echo two >&2; exit 3"), "one\n");
  EXPECT_EQ(exec("exit 1"), "");
}

TEST(ExecTest, LongLinesArriveWhole) {
  // 3000 bytes without a line feed take several 1023-byte reads.
  std::optional<std::string> output = exec("head -c 3000 /dev/zero | tr '\\0' a; echo; echo b");
  ASSERT_TRUE(output);
  EXPECT_EQ(*output, std::string(3000, 'a') + "\nb\n");
}

TEST(ExecTest, ANulByteEndsWhatEachReadContributes) {
  // The first read holds "ab\0cd\n" and keeps "ab"; the second holds "ef\n".
  EXPECT_EQ(exec("printf 'ab\\000cd\\nef\\n'"), "abef\n");
}

TEST(ExecTest, CommandsSeeTheEnvironment) {
  setenv("TUNNEL_HOST_EXEC_TEST", "seen", 1);
  EXPECT_EQ(exec("echo $TUNNEL_HOST_EXEC_TEST"), "seen\n");
  unsetenv("TUNNEL_HOST_EXEC_TEST");
}

}  // namespace
}  // namespace tunnel_host
