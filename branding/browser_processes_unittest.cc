/*
 * Checks process recognition and the memory-details rows against real child processes, and the
 * descriptor limit against a fake getrlimit. Start runs a copy of /bin/sleep under a chosen name
 * and returns once the kernel reports the new executable, so the tests can query the process at
 * once. TearDown kills and reaps whatever is still listed in children_ and removes the replaced
 * functions.
 */
#include "branding/browser_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/base/logging.h"
#include "platform/base/process_list.h"
#include "platform/base/scoped_temp_dir.h"
#include "tests/support/wait.h"

namespace branding {
namespace {

// Real processes whose executables carry the names under test: copies of /bin/sleep.
class BrowserProcessesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath();
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      // Reaping after the kill keeps ended children from staying behind as zombies.
      waitpid(pid, nullptr, 0);
    }
    SetGetRlimitFunctionForTesting(nullptr);
    logging::SetLogMessageHandler(nullptr);
  }

  pid_t Start(const std::string& executable_name) {
    // Each child gets a folder numbered by its position, so one name can be started twice, as
    // 0/VelmoraUnderTest and 1/VelmoraUnderTest.
    const std::filesystem::path folder = root_ / std::to_string(children_.size());
    std::filesystem::create_directories(folder);
    const std::filesystem::path exe = folder / executable_name;
    // It has to be a copy: /proc/<pid>/exe resolves symbolic links, so a link would show up as the
    // real sleep program.
    std::filesystem::copy_file("/bin/sleep", exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    const pid_t pid = fork();
    if (pid == 0) {
      // The 30 seconds limit how long a child can linger if TearDown never gets to run.
      execl(exe.c_str(), executable_name.c_str(), "30", nullptr);
      // Reached only when execl fails; without it the child would carry on running the test
      // itself.
      _exit(127);
    }
    // Listed before the wait, so TearDown also cleans up a child that never got to run its
    // executable.
    children_.push_back(pid);
    // Between fork and exec the child still runs the test binary, and a query in that gap would
    // see the wrong name.
    EXPECT_TRUE(test_support::WaitUntil("the child to run " + exe.string(), [&] {
      char target[4096];
      const std::string link = "/proc/" + std::to_string(pid) + "/exe";
      // readlink adds no terminator, so the string below is built from the returned length.
      const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
      return length > 0 && std::string(target, length) == exe.string();
    }));
    return pid;
  }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path root_;
  std::vector<pid_t> children_;
};

TEST_F(BrowserProcessesTest, IsBrowserProcessMatchesExecutableNameExactly) {
  struct Case {
    const char* name;
    bool expected;
  } cases[] = {
      {"Velmora", true},
      {"velmora", false},
      {"Velmora Helper", false},
      {"Velmora2", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBrowserProcess(Start(c.name)), c.expected) << c.name;
  // An ended process has no executable path.
  const pid_t gone = Start("Velmora");
  kill(gone, SIGKILL);
  waitpid(gone, nullptr, 0);
  // Once reaped, the id may be given to an unrelated process, so TearDown must no longer kill it.
  children_.erase(std::find(children_.begin(), children_.end(), gone));
  EXPECT_FALSE(IsBrowserProcess(gone));
  EXPECT_FALSE(IsBrowserProcess(0));
}

TEST_F(BrowserProcessesTest, CollectProcessDataRows) {
  const pid_t browser = Start("VelmoraUnderTest");
  // Same executable name as `browser`: only the process id decides which of the two is typed
  // kBrowser.
  const pid_t other = Start("VelmoraUnderTest");
  const pid_t helper = Start("Velmora Helper");
  // The fourth child, found again below as children_[3].
  Start("velmora");
  const std::vector<ChildProcessEntry> children = {
      {other, ProcessType::kRenderer, {u"Example page"}}};
  // Only the base name of this path is used, so no file has to exist at root_ / "bin".
  std::vector<ProcessMemoryInformation> rows =
      CollectProcessData(browser, root_ / "bin/VelmoraUnderTest", children);

  // Other tests' helpers may run at the same time; look only at ours.
  auto find = [&rows](pid_t pid) -> const ProcessMemoryInformation* {
    for (const auto& row : rows) {
      if (row.pid == pid)
        return &row;
    }
    return nullptr;
  };
  for (const auto& row : rows)
    EXPECT_NE(row.pid, children_[3]) << "lower-case name must not match";
  const ProcessMemoryInformation* browser_row = find(browser);
  const ProcessMemoryInformation* other_row = find(other);
  const ProcessMemoryInformation* helper_row = find(helper);
  ASSERT_TRUE(browser_row && other_row && helper_row);
  // Browser-named processes come before the helpers.
  EXPECT_LT(browser_row, helper_row);
  // All three pointers lead into the same vector, so comparing addresses compares row positions.
  EXPECT_LT(other_row, helper_row);
  EXPECT_EQ(browser_row->process_type, ProcessType::kBrowser);
  EXPECT_EQ(other_row->process_type, ProcessType::kRenderer);
  EXPECT_EQ(other_row->titles, std::vector<std::u16string>{u"Example page"});
  // No child entry names the helper, so its type stays unknown.
  EXPECT_EQ(helper_row->process_type, ProcessType::kUnknown);
  for (const auto* row : {browser_row, other_row, helper_row}) {
    EXPECT_EQ(row->product_name, "Velmora");
    EXPECT_EQ(row->version, "129.0.6668.1");
    EXPECT_GE(row->num_open_fds, 0);
    EXPECT_EQ(row->num_open_fds, base::CountOpenFileDescriptors(row->pid));
    EXPECT_EQ(row->open_fds_soft_limit, OpenFileSoftLimit());
  }
}

// What the fake getrlimit answers: its result and the soft limit it reports.
int g_fake_result = 0;
rlim_t g_fake_soft_limit = 0;

TEST_F(BrowserProcessesTest, OpenFileSoftLimit) {
  std::vector<std::string> logged;
  logging::SetLogMessageHandler([&logged](logging::LogSeverity, int, const std::string& text) {
    logged.push_back(text);
    return true;
  });
  // Captures nothing, because only such a lambda converts to the plain pointer GetRlimitFunction.
  // Its answers therefore come from the globals above.
  SetGetRlimitFunctionForTesting([](int resource, rlimit* limit) {
    EXPECT_EQ(resource, RLIMIT_NOFILE);
    limit->rlim_cur = g_fake_soft_limit;
    return g_fake_result;
  });
  // The cases sit on both sides of the cap: INT_MAX passes through and INT_MAX + 1 is cut to it.
  // The failing case still reports 1024, which shows that the value is ignored in favour of 256.
  struct Case {
    int result;
    rlim_t soft_limit;
    int expected;
    std::vector<std::string> logged;
  } cases[] = {
      {0, 1024, 1024, {}},
      {0, RLIM_INFINITY, INT_MAX, {}},
      {0, static_cast<rlim_t>(INT_MAX) + 1, 2147483647, {}},
      {0, static_cast<rlim_t>(INT_MAX), 2147483647, {}},
      {-1, 1024, 256, {"getrlimit(RLIMIT_NOFILE) failed"}},
  };
  for (const Case& c : cases) {
    logged.clear();
    g_fake_result = c.result;
    g_fake_soft_limit = c.soft_limit;
    EXPECT_EQ(OpenFileSoftLimit(), c.expected) << c.result << " " << c.soft_limit;
    EXPECT_EQ(logged, c.logged) << c.result << " " << c.soft_limit;
  }
}

}  // namespace
}  // namespace branding
