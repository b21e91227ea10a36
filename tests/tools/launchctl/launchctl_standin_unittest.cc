// Runs the built stand-in the way the product runs /bin/launchctl, with its folder moved into a
// throwaway folder.
#include "tests/tools/launchctl/launchctl_standin.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/scoped_temp_dir.h"

// Handed to posix_spawn, so the child sees the folder variable that SetUp puts into this process's
// environment.
extern char** environ;

namespace launchctl_testing {
namespace {

// Gives each test its own state folder and runs the real binary in a child process, so results
// come back only through the exit status and the files in that folder.
class LaunchctlStandInTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    // Not created here: the first run, or FailSubcommand before it, makes the folder.
    folder_ = temp_.GetPath() / "state";
    setenv(kStandInFolderVariable, folder_.c_str(), 1);
  }
  void TearDown() override { unsetenv(kStandInFolderVariable); }

  // Exit status of one run, -1 when it did not run or end normally.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "launchctl");
    std::vector<char*> argv;
    for (std::string& arg : args) {
      // These pointers refer to the strings in `args`, which must stay unchanged until the spawn.
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, LAUNCHCTL_STANDIN, nullptr, nullptr, argv.data(), environ) != 0) {
      return -1;
    }
    int status = 0;
    // A child killed by a signal has no exit status, so it counts as -1 and cannot pass for a real
    // code.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
      return -1;
    }
    return WEXITSTATUS(status);
  }

  base::ScopedTempDir temp_;
  std::filesystem::path folder_;
};

TEST_F(LaunchctlStandInTest, RecordsEveryRunWithItsUserAndTheBootstrappedFile) {
  const std::filesystem::path plist = temp_.GetPath() / "job.plist";
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // first run.
  std::ofstream(plist) << "<plist/>";
  // Given the same plist as the bootstrap below, yet its recorded file stays empty, as content is
  // read for bootstrap alone.
  EXPECT_EQ(Run({"bootout", "gui/501", plist}), 0);
  EXPECT_EQ(Run({"bootstrap", "system", plist}), 0);
  EXPECT_EQ(Run({"remove", "com.example.helper"}), 0);

  const std::vector<Call> calls = ReadCalls(folder_);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"bootout", "gui/501", plist}));
  EXPECT_EQ(calls[0].file, "");
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"bootstrap", "system", plist}));
  EXPECT_EQ(calls[1].file, "<plist/>");
  EXPECT_EQ(calls[2].args, (std::vector<std::string>{"remove", "com.example.helper"}));
  for (const Call& call : calls) {
    EXPECT_EQ(call.uid, geteuid());
  }
}

TEST_F(LaunchctlStandInTest, FailsAsToldForTheGivenNumberOfRuns) {
  // The first bootstrap run uses this rule up and rewrites it as "# bootstrap 5 0", so the second
  // run succeeds.
  ASSERT_TRUE(FailSubcommand("bootstrap", 5, 1, folder_));
  // A count of 0 is not decremented, so both remove runs fail with 3 until Reset deletes the
  // rules.
  ASSERT_TRUE(FailSubcommand("remove", 3, 0, folder_));
  EXPECT_EQ(Run({"bootstrap", "system", "/nonexistent.plist"}), 5);
  EXPECT_EQ(Run({"bootstrap", "system", "/nonexistent.plist"}), 0);
  EXPECT_EQ(Run({"bootout", "system", "/nonexistent.plist"}), 0);
  EXPECT_EQ(Run({"remove", "a"}), 3);
  EXPECT_EQ(Run({"remove", "a"}), 3);
  // Failed runs count too, since a run is recorded before the rules are looked up.
  EXPECT_EQ(ReadCalls(folder_).size(), 5u);

  ASSERT_TRUE(Reset(folder_));
  EXPECT_EQ(Run({"remove", "a"}), 0);
  EXPECT_EQ(ReadCalls(folder_).size(), 1u);
}

TEST_F(LaunchctlStandInTest, RefusesMalformedRequests) {
  // Covers a missing or unknown subcommand, too few or too many arguments, and domains whose user
  // part is empty, not a number or of an unknown kind.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"load", "/x.plist"},
      {"bootstrap", "system"},
      {"bootstrap", "gui/", "/x.plist"},
      {"bootstrap", "gui/501x", "/x.plist"},
      {"bootout", "nowhere", "/x.plist"},
      {"remove"},
      {"remove", "a", "b"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), 64) << testing::PrintToString(args);
  }
  // Cutting the target at its last slash leaves "gui/501", a valid domain, so this service target
  // is accepted without a path.
  EXPECT_EQ(Run({"bootout", "gui/501/com.example.job"}), 0);
  // Refused runs are recorded as well; the extra one is the bootout above.
  EXPECT_EQ(ReadCalls(folder_).size(), cases.size() + 1);
}

}  // namespace
}  // namespace launchctl_testing
