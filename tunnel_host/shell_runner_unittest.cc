#include "tunnel_host/shell_runner.h"

#include <sys/resource.h>

#include <exception>
#include <stdexcept>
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
  EXPECT_EQ(exec("head -c 3000 /dev/zero | tr '\\0' a; echo; echo b"),
            std::string(3000, 'a') + "\nb\n");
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

TEST(ExecTest, AShellThatCannotStartRaisesTheRuntimeError) {
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
  // With every descriptor number below the limit taken, popen gets no pipe. The error is looked at
  // only once the limit is back: the sanitizers' own checks need descriptors too.
  struct rlimit tight = previous;
  tight.rlim_cur = 3;
  std::exception_ptr raised;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  try {
    exec("echo no");
  } catch (...) {
    raised = std::current_exception();
  }
  setrlimit(RLIMIT_NOFILE, &previous);
  ASSERT_TRUE(raised);
  try {
    std::rethrow_exception(raised);
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "popen() failed!");
  } catch (...) {
    ADD_FAILURE() << "not a std::runtime_error";
  }
}

}  // namespace
}  // namespace tunnel_host
