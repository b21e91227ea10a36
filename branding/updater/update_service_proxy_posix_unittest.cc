// Connect against a real bootstrap name and a launcher script, with the retries on a mock clock.
#include "branding/updater/update_service_proxy_posix.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "chrome/updater/updater_names.h"
#include "chrome/updater/updater_paths.h"
#include "gtest/gtest.h"
#include "platform/base/monotonic_time.h"
#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/base/test/test_mock_time_task_runner.h"
#include "platform/base/thread_pool.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/foundation/search_paths.h"

namespace browser_updater {
namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using updater::UpdaterScope;

// Redirects the bootstrap domains, the search paths, the thread pool and the clock into the test,
// so Connect meets nothing of the real system and its delays pass without waiting. The pool and
// the clock share one runner, which keeps posted delays and the deadline on the same time line.
class ConnectTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    home_ = temp_.GetPath() / "home";
    fs::create_directories(temp_.GetPath() / "domains");
    domains_.emplace(temp_.GetPath() / "domains");
    folders_.emplace(home_, temp_.GetPath() / "root");
    runner_ = base::MakeRefCounted<base::TestMockTimeTaskRunner>();
    pool_.emplace(runner_);
    // Connect compares its deadline with base::MonotonicMicroseconds, so that clock has to follow
    // the runner; otherwise fast-forwarding would run the retries without the deadline coming
    // nearer.
    clock_.emplace(base::ScopedSchedulingHooksForTesting::Hooks{
        .now = [runner = runner_] { return runner->NowMicroseconds(); }});
  }
  // Ends the overrides in the reverse of the order in which SetUp made them. They are optionals so
  // that this order can be stated here instead of following from the members' declaration.
  void TearDown() override {
    clock_.reset();
    pool_.reset();
    folders_.reset();
    domains_.reset();
  }

  // A launcher that counts its runs, prints `output` and exits with `exit_code`.
  void InstallLauncher(int exit_code, const std::string& output = "") {
    const fs::path launcher = *updater::LauncherToolPath(UpdaterScope::kUser);
    fs::create_directories(launcher.parent_path());
    // The script appends one line to the runs file for each start and prints to stderr, which
    // Connect collects together with stdout. The output is used as printf's format, so the two
    // characters \n in it come out as a line break.
    std::ofstream(launcher) << "#!/bin/sh\necho run >> '" << Runs().string() << "'\nprintf '"
                            << output << "' >&2\nexit " << exit_code << "\n";
    ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);
  }
  fs::path Runs() const { return temp_.GetPath() / "launcher-runs"; }
  // Counts the lines the launcher script has appended. When it has not run, the file is missing,
  // the first getline fails and the count is 0.
  size_t LauncherRuns() const {
    std::ifstream in(Runs());
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
      ++count;
    return count;
  }

  // The receive right is kept in service_, so the name stays checked in after this helper returns.
  void CheckInService() {
    ASSERT_EQ(bootstrap::CheckIn(updater::PublicServiceName(UpdaterScope::kUser),
                                 bootstrap::Domain::kUser, &service_),
              bootstrap::BOOTSTRAP_SUCCESS);
  }

  // Starts Connect with a deadline `limit` from now; the result lands in connected_.
  void StartConnect(milliseconds limit) {
    const int64_t deadline = runner_->NowMicroseconds() + microseconds(limit).count();
    // Calls Connect directly instead of ConnectToUpdateService, so attempt 0 has finished when
    // this returns and later attempts wait in the runner.
    Connect(UpdaterScope::kUser, 0, deadline,
            base::BindOnce([this](base::ScopedFD socket) { connected_ = socket.is_valid(); }));
  }

  base::ScopedTempDir temp_;
  fs::path home_;
  std::optional<bootstrap::ScopedDomainRootForTesting> domains_;
  std::optional<foundation::ScopedSearchPathOverrideForTesting> folders_;
  scoped_refptr<base::TestMockTimeTaskRunner> runner_;
  std::optional<base::ScopedThreadPoolOverrideForTesting> pool_;
  std::optional<base::ScopedSchedulingHooksForTesting> clock_;
  bootstrap::ReceiveRight service_;
  // Empty until the callback has run, which lets a test tell "still trying" from "gave up"
  // (false).
  std::optional<bool> connected_;
  logging::ScopedLogCaptureForTesting log_;
};

TEST_F(ConnectTest, AnsweringServiceConnectsAtOnceWithoutTheLauncher) {
  InstallLauncher(0);
  CheckInService();
  StartConnect(milliseconds(500));
  EXPECT_EQ(connected_, true);
  EXPECT_EQ(LauncherRuns(), 0u);
  EXPECT_TRUE(runner_->PostedDelays().empty());
}

// Follows one chain to its time-out. With a limit of 200 ms the attempt at 180 ms still dials and
// posts another with 120 ms delay, and that one finds the clock at 300 ms and gives up.
TEST_F(ConnectTest, OnlyTheSecondAttemptStartsTheLauncherAndRetriesSlowDown) {
  InstallLauncher(0);
  StartConnect(milliseconds(200));
  EXPECT_FALSE(connected_);
  EXPECT_EQ(LauncherRuns(), 0u) << "the first attempt never starts the launcher";
  // Runs the task posted with zero delay, which is attempt 1, and leaves the clock where it is;
  // the 30 ms retry stays pending.
  runner_->RunUntilIdle();
  EXPECT_EQ(LauncherRuns(), 1u);
  runner_->FastForwardBy(milliseconds(500));
  EXPECT_EQ(connected_, false);
  EXPECT_EQ(LauncherRuns(), 1u) << "later attempts only retry";
  // Attempts at 0, 0, 30, 90 and 180 ms; the one at 300 ms is past the deadline.
  EXPECT_EQ(runner_->PostedDelays(),
            (std::vector<microseconds>{milliseconds(0), milliseconds(30), milliseconds(60),
                                       milliseconds(90), milliseconds(120)}));
  EXPECT_TRUE(log_.Contains("Failed to connect to UpdateService remote. Connection timed out."));
}

TEST_F(ConnectTest, ServiceThatAppearsAfterTheLauncherIsReached) {
  InstallLauncher(0);
  StartConnect(milliseconds(500));
  runner_->RunUntilIdle();
  ASSERT_EQ(LauncherRuns(), 1u);
  // The name appears after attempt 1 has run the launcher and failed to connect, so the attempt
  // due 30 ms later is the first that can find it.
  CheckInService();
  runner_->FastForwardBy(milliseconds(30));
  EXPECT_EQ(connected_, true);
}

// Covers both ways the launcher step can fail: a path at which no file exists, and a script that
// runs but exits with a status other than 0.
TEST_F(ConnectTest, FailingOrMissingLauncherEndsTheAttempts) {
  StartConnect(milliseconds(500));
  runner_->RunUntilIdle();
  EXPECT_EQ(connected_, false);
  // Compares the complete log, so an additional line would fail the test too. The launcher could
  // not be started, hence nothing follows the colon.
  EXPECT_EQ(log_.lines(), (std::vector<std::pair<int, std::string>>{
                              {1, "DialUpdateService launcher failure: "},
                              {1, "Failed to connect to UpdateService remote. No updater exists."},
                          }));

  InstallLauncher(69, "launcher: posix_spawn failed: No such file or directory\\n");
  // Clears the first chain's result, since a leftover false would satisfy the check below even if
  // the second callback did not run.
  connected_.reset();
  StartConnect(milliseconds(500));
  runner_->RunUntilIdle();
  EXPECT_EQ(connected_, false);
  EXPECT_TRUE(log_.Contains(
      "DialUpdateService launcher failure: launcher: posix_spawn failed: No such file or "
      "directory\n"));
  // A launcher failure has to end the chain, so no retry may be left in the runner.
  EXPECT_EQ(runner_->GetPendingTaskCount(), 0u);
}

TEST_F(ConnectTest, PastTheDeadlineNothingIsTried) {
  InstallLauncher(0);
  CheckInService();
  // Starts at attempt 1, the one that would run the launcher, with a deadline one microsecond in
  // the past. The service is checked in as well, so the failure can come from the deadline check
  // alone.
  Connect(UpdaterScope::kUser, 1, runner_->NowMicroseconds() - 1,
          base::BindOnce([this](base::ScopedFD socket) { connected_ = socket.is_valid(); }));
  EXPECT_EQ(connected_, false);
  EXPECT_EQ(LauncherRuns(), 0u);
}

}  // namespace
}  // namespace browser_updater
