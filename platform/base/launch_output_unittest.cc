// Collecting a child's merged output, and leaving a child to end on its own without a zombie.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "platform/base/launch.h"
#include "platform/base/scoped_temp_dir.h"

namespace base {
namespace {

struct ShellRun {
  bool started = false;
  std::string output;
  int exit_code = -2;
};

ShellRun Shell(const std::string& script) {
  ShellRun run;
  run.started =
      GetAppOutputAndErrorWithExitCode({"/bin/sh", "-c", script}, &run.output, &run.exit_code);
  return run;
}

TEST(LaunchOutputTest, CollectsMergedOutputAndTheExitCode) {
  struct Case {
    const char* script;
    const char* output;
    int exit_code;
  } const kCases[] = {
      {"echo out; echo err >&2; exit 3", "out\nerr\n", 3},
      {"echo only-err >&2", "only-err\n", 0},
      // Standard input is /dev/null, so cat ends at once.
      {"cat; echo end", "end\n", 0},
      {"kill -TERM $$", "", 128 + SIGTERM},
  };
  for (const Case& c : kCases) {
    const ShellRun run = Shell(c.script);
    EXPECT_TRUE(run.started) << c.script;
    EXPECT_EQ(run.output, c.output) << c.script;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.script;
  }
  std::string output;
  int exit_code = 0;
  EXPECT_FALSE(GetAppOutputAndErrorWithExitCode({"/nonexistent/program"}, &output, &exit_code));
}

TEST(LaunchOutputTest, KeepsAtMostTheOutputLimit) {
  const ShellRun run = Shell("head -c 3000000 /dev/zero; echo tail >&2");
  EXPECT_EQ(run.output.size(), kMaxAppOutput);
  EXPECT_EQ(run.exit_code, 0);
}

// A grandchild that keeps the output pipe open must not hold up the caller once the child ended.
TEST(LaunchOutputTest, GrandchildHoldingThePipeDoesNotStallTheCaller) {
  ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const std::filesystem::path fifo = temp.GetPath() / "release";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const ShellRun run = Shell("(read line < '" + fifo.string() + "') & echo started");
  EXPECT_EQ(run.output, "started\n");
  EXPECT_EQ(run.exit_code, 0);
  std::ofstream(fifo) << "go\n";
}

TEST(LaunchOutputTest, ChildLeftRunningIsReapedWhenItEnds) {
  Process slow = LaunchProcess({"/bin/sleep", "60"});
  ASSERT_TRUE(slow.IsValid());
  const pid_t pid = slow.Pid();
  int exit_code = -2;
  EXPECT_FALSE(slow.WaitForExitWithTimeout(std::chrono::milliseconds(50), &exit_code));
  slow.ReapWhenExited();
  EXPECT_FALSE(slow.IsValid());
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // Reaped, the process vanishes from /proc; a zombie would stay.
  const std::string entry = "/proc/" + std::to_string(pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (access(entry.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(access(entry.c_str(), F_OK), 0) << "the ended child was not reaped";
}

}  // namespace
}  // namespace base
