/*
 * Tests the updater client against a made-up browser app in a temporary folder, with shell scripts
 * standing in for the bundled updater. The base fixture points the executable path, home folder
 * and bundle identity into that folder, and the tests read back what the client logs, writes or
 * returns. One derived fixture swaps the thread pool for mock time to follow the hourly marker.
 * The other uses a real pool and an update service on a thread of this process, so that install
 * and registration run end to end.
 */
#include "branding/updater/browser_updater_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "branding/bundle_identity.h"
#include "chrome/updater/updater_names.h"
#include "chrome/updater/updater_paths.h"
#include "gtest/gtest.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/base/test/test_files.h"
#include "platform/base/test/test_mock_time_task_runner.h"
#include "platform/base/thread_pool.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/bundle/info_plist_writer.h"
#include "platform/mac/foundation/search_paths.h"
#include "platform/updater/service/update_service_server.h"

namespace browser_updater {
namespace {

namespace fs = std::filesystem;
using updater::AppState;
using updater::UpdaterScope;

// Mode 0755 lets the client execute the file directly. Writing again to the same path changes what
// the next install run does.
void WriteScript(const fs::path& path, const std::string& body) {
  base::WriteFileForTesting(path, "#!/bin/sh\n" + body + "\n", 0755);
}

constexpr auto Lines = base::ReadLinesForTesting;

// A browser app laid out in a temporary folder, with the running executable pointed into it and
// the home folder beside it.
class BrowserUpdaterClientTest : public testing::Test {
 protected:
  // The root is resolved to its canonical form first, because later checks compare bundle paths as
  // strings and a temporary folder reached through a link would be spelled differently. The home
  // folder has to exist before the overrides name it.
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    root_ = fs::canonical(temp_.GetPath());
    home_ = root_ / "home";
    fs::create_directories(home_);
    folders_.emplace(home_, root_ / "local");
    ASSERT_TRUE(base::PathService::Override(base::DIR_HOME, home_));
    app_ = root_ / "Velmora.app";
    SetBundleIdentifier("com.Velmora.Velmora");
  }
  // These overrides are process-wide, so each is undone here. Otherwise the next test would start
  // with a shortened timeout or with paths into a deleted folder.
  void TearDown() override {
    SetInstallTimeoutForTesting(std::nullopt);
    base::PathService::RemoveOverrideForTesting(base::FILE_EXE);
    base::PathService::RemoveOverrideForTesting(base::DIR_HOME);
    branding::ResetBundleIdentityForTesting();
  }

  // May be called again within a test to change the app id. The plist and the executable path must
  // be in place before the identity is reset and set up again, since that is when the new
  // identifier is taken up.
  void SetBundleIdentifier(const std::string& identifier) {
    ASSERT_TRUE(mac::WriteInfoPlist(app_ / "Contents/Info.plist",
                                    {{"CFBundleIdentifier", identifier}}, mac::PlistFormat::kXml));
    fs::create_directories(app_ / "Contents/MacOS");
    ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(
        base::FILE_EXE, app_ / "Contents/MacOS/Velmora", /*is_absolute=*/true, /*create=*/false));
    branding::ResetBundleIdentityForTesting();
    branding::SetUpBundleIdentity();
  }

  // Spelled with the default identifier, so it does not follow a later SetBundleIdentifier call.
  fs::path Marker() const {
    return home_ / "Library/Velmora/VelmoraSoftwareUpdate/Actives/com.Velmora.Velmora";
  }

  base::ScopedTempDir temp_;
  fs::path root_;
  fs::path home_;
  fs::path app_;
  // Optional so that a test can put a fresh override in place after remaking the home folder.
  std::optional<foundation::ScopedSearchPathOverrideForTesting> folders_;
  logging::ScopedLogCaptureForTesting log_;
};

// The plist written by the fixture holds nothing but the identifier, so the expected version
// cannot have come from it. The paths must name the outer app, not the framework or the executable
// inside it.
TEST_F(BrowserUpdaterClientTest, RegistrationDescribesTheOuterBundle) {
  SetBundleIdentifier("com.Velmora.Velmora.beta");
  const updater::RegistrationRequest request = BrowserRegistrationRequest();
  EXPECT_EQ(request.app_id, "com.Velmora.Velmora.beta");
  EXPECT_EQ(request.version, "129.0.6668.1");
  EXPECT_EQ(request.version_path, (app_ / "Contents/Info.plist").string());
  EXPECT_EQ(request.version_key, "KSVersion");
  EXPECT_EQ(request.existence_checker_path, app_.string());
  EXPECT_EQ(request.ap, "");
}

// The whole id has to match: the longer "com.Velmora.Velmora.beta" and the shorter
// "com.Velmora.Velmor" both fail, which rules out a prefix comparison in either direction. An
// empty list is simply not registered.
TEST_F(BrowserUpdaterClientTest, RegisteredAppIsFoundWhateverItsCase) {
  struct Case {
    std::vector<std::string> ids;
    bool registered;
  } const kCases[] = {
      {{"com.Velmora.Velmora"}, true}, {{"com.other", "COM.VELMORA.VELMORA"}, true},
      {{"com.velmora.velmora"}, true}, {{"com.Velmora.Velmora.beta"}, false},
      {{"com.Velmora.Velmor"}, false}, {{}, false},
  };
  for (const Case& c : kCases) {
    std::vector<AppState> apps;
    for (const std::string& id : c.ids) {
      AppState app;
      app.app_id = id;
      apps.push_back(app);
    }
    EXPECT_EQ(IsBrowserRegistered(apps), c.registered) << testing::PrintToString(c.ids);
  }
}

TEST_F(BrowserUpdaterClientTest, InstallRunsTheBundledCopyWithItsSwitches) {
  // No script has been written yet, so the copy is missing and the run fails before anything is
  // started.
  EXPECT_FALSE(InstallUpdaterFromBundle());
  EXPECT_EQ(
      log_.lines(),
      (std::vector<std::pair<int, std::string>>{{1, "The updater does not exist in the bundle."}}));

  const fs::path args = root_ / "args";
  // The shell's printf repeats its format for each argument, so every switch lands on a line of
  // its own and an argument split by mistake would show up as an extra line.
  WriteScript(UpdaterCopyInBundle(), "printf '%s\\n' \"$@\" > '" + args.string() + "'");
  EXPECT_EQ(UpdaterCopyInBundle(), app_ /
                                       "Contents/Frameworks/Velmora Framework.framework/Versions/"
                                       "129.0.6668.1/Helpers/VelmoraUpdater.app/Contents/MacOS/"
                                       "VelmoraUpdater");
  EXPECT_TRUE(InstallUpdaterFromBundle());
  EXPECT_EQ(Lines(args), (std::vector<std::string>{
                             "--install", "--enable-logging",
                             "--vmodule=*/components/update_client/*=2,*/chrome/updater/*=2"}));

  // Replaces the script at the same path. Its exit code of 4 must turn into a false result and
  // appear in the log.
  WriteScript(UpdaterCopyInBundle(), "exit 4");
  EXPECT_FALSE(InstallUpdaterFromBundle());
  EXPECT_TRUE(log_.Contains("Couldn't install the updater. Exit code: 4"));
}

// A run still going at the limit fails with -1; it keeps running and is reaped when it ends.
TEST_F(BrowserUpdaterClientTest, InstallStillRunningAtTheLimitFailsAndIsReapedLater) {
  const fs::path release = root_ / "release";
  const fs::path pid_file = root_ / "pid";
  // Opening a FIFO for reading blocks until somebody opens it for writing, so the script stays
  // alive for exactly as long as the test wants, with no sleep to tune.
  ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
  WriteScript(UpdaterCopyInBundle(),
              "echo $$ > '" + pid_file.string() + "'\nread line < '" + release.string() + "'");
  // The script must have written its pid within these 300 ms, because the file is read as soon as
  // the install call gives up.
  SetInstallTimeoutForTesting(std::chrono::milliseconds(300));
  EXPECT_FALSE(InstallUpdaterFromBundle());
  EXPECT_TRUE(log_.Contains("Couldn't install the updater. Exit code: -1"));
  const std::vector<std::string> pid = Lines(pid_file);
  ASSERT_EQ(pid.size(), 1u);
  // A process keeps its /proc entry as a zombie until its parent reaps it. The entry going away
  // therefore proves the reaping, not just the exit.
  const std::string proc = "/proc/" + pid[0];
  EXPECT_EQ(access(proc.c_str(), F_OK), 0) << "the run was left running";
  // Opening the FIFO for writing releases the blocked shell, and the line lets its read finish so
  // that the script ends.
  std::ofstream(release) << "end\n";
  // The reaping happens apart from this thread, so it is polled for every 10 ms, up to 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (access(proc.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(access(proc.c_str(), F_OK), 0) << "the ended run stayed a zombie";
}

// Runs the pool's tasks on a mock clock, so an hour passes at once and the pending tasks can be
// counted.
class SetActiveTest : public BrowserUpdaterClientTest {
 protected:
  void SetUp() override {
    BrowserUpdaterClientTest::SetUp();
    runner_ = base::MakeRefCounted<base::TestMockTimeTaskRunner>();
    pool_.emplace(runner_);
  }
  void TearDown() override {
    // The override goes before the base class removes the folders and paths that a posted task
    // would use.
    pool_.reset();
    BrowserUpdaterClientTest::TearDown();
  }
  scoped_refptr<base::TestMockTimeTaskRunner> runner_;
  std::optional<base::ScopedThreadPoolOverrideForTesting> pool_;
};

TEST_F(SetActiveTest, RewritesTheMarkerEveryHour) {
  ASSERT_TRUE(SetActive());
  ASSERT_TRUE(fs::exists(Marker()));
  EXPECT_EQ(fs::file_size(Marker()), 0u);
  // One hour is 3600 seconds, or 3,600,000,000 microseconds.
  EXPECT_EQ(runner_->NextPendingTaskDelay(), std::chrono::microseconds(3'600'000'000));
  EXPECT_EQ(runner_->GetPendingTaskCount(), 1u);

  // An old, non-empty marker comes back empty and new.
  std::ofstream(Marker()) << "stale";
  // Dates the marker 1000 seconds after the epoch, so any real rewrite gives a later time. This
  // has to follow the write above, which would itself refresh the time.
  const struct timespec old[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Marker().c_str(), old, 0), 0);
  // Runs the task due at one hour. The one it posts is due at two hours, so exactly one is left
  // pending.
  runner_->FastForwardBy(std::chrono::hours(1));
  struct stat info;
  ASSERT_EQ(stat(Marker().c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
  EXPECT_GT(info.st_mtim.tv_sec, 1000);
  EXPECT_EQ(runner_->GetPendingTaskCount(), 1u) << "and the next hour is posted";
}

// Each spoiler breaks one precondition on a freshly made home folder. The folder "elsewhere" lies
// outside the home and is shared by all rounds, so a write that followed the link would be seen
// there.
TEST_F(SetActiveTest, NothingIsMarkedOrPostedWhenTheFolderCannotBeHad) {
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  const std::function<void()> spoilers[] = {
      // A file where a folder belongs.
      [&] { std::ofstream(home_ / "Library") << "x"; },
      // A link on the way, which must not be followed.
      [&] {
        // Library is a real folder and only the next step is a link, so the refusal has to come
        // from a check made at each level of the path.
        fs::create_directories(home_ / "Library");
        fs::create_symlink(elsewhere, home_ / "Library/Velmora");
      },
      // A home folder that is not there is not made, and /tmp does not stand in for it.
      [&] { fs::remove_all(home_); },
      // An app id that is not a plain file name.
      [&] { SetBundleIdentifier("../../escape"); },
  };
  for (const auto& spoil : spoilers) {
    // Clears what the last round left behind. For a symbolic link remove_all deletes the link
    // itself and leaves its target alone.
    fs::remove_all(home_);
    fs::create_directories(home_);
    folders_.emplace(home_, root_ / "local");
    ASSERT_TRUE(base::PathService::Override(base::DIR_HOME, home_));
    // Puts the usual identifier back, so that a round does not depend on what an earlier spoiler
    // set.
    SetBundleIdentifier("com.Velmora.Velmora");
    spoil();
    EXPECT_FALSE(SetActive());
    EXPECT_EQ(runner_->GetPendingTaskCount(), 0u);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(Marker()));
  }
}

// The whole start-up step on the real thread pool, against an update service in this process.
class InstallAndRegisterTest : public BrowserUpdaterClientTest {
 protected:
  // The domain folder must exist before it becomes the root for service names. The server is only
  // built here: it does not answer until StartServer is called, which lets a test begin without an
  // updater.
  void SetUp() override {
    BrowserUpdaterClientTest::SetUp();
    fs::create_directories(root_ / "domains");
    domains_.emplace(root_ / "domains");
    server_.emplace("129.0.6668.1", root_ / "prefs.json", /*system=*/false);
    pool_.emplace();
  }
  // The pool goes first so that its work is over before the service's surroundings are taken down.
  // Nothing here tells Serve to stop, so the join relies on it returning by itself.
  void TearDown() override {
    pool_.reset();
    if (server_thread_.joinable())
      server_thread_.join();
    domains_.reset();
    BrowserUpdaterClientTest::TearDown();
  }

  // The name is claimed before the thread starts, so a client that looks it up after this call
  // finds it even if Serve is not yet running.
  void StartServer() {
    ASSERT_EQ(bootstrap::CheckIn(updater::PublicServiceName(UpdaterScope::kUser),
                                 bootstrap::Domain::kUser, &right_),
              bootstrap::BOOTSTRAP_SUCCESS);
    server_thread_ =
        std::thread([this] { server_->Serve(right_, std::chrono::milliseconds(300)); });
  }

  // The callback arrives on a pool thread and gets a pointer to the local promise, so this
  // function must wait for it before returning. The promise keeps the value, so it does not matter
  // if the callback runs before get_future.
  UpdaterSetupOutcome Run() {
    std::promise<UpdaterSetupOutcome> outcome;
    InstallUpdaterAndRegisterBrowser(
        base::BindOnce([](std::promise<UpdaterSetupOutcome>* outcome,
                          UpdaterSetupOutcome result) { outcome->set_value(result); },
                       &outcome));
    std::future<UpdaterSetupOutcome> future = outcome.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return future.get();
  }

  std::optional<bootstrap::ScopedDomainRootForTesting> domains_;
  std::optional<base::ScopedThreadPool> pool_;
  std::optional<updater::UpdateServiceServer> server_;
  // Filled by CheckIn and used by the server thread, so it has to outlive that thread.
  bootstrap::ReceiveRight right_;
  std::thread server_thread_;
};

TEST_F(InstallAndRegisterTest, AnsweringUpdaterIsRegisteredWithoutAnInstall) {
  // The script would leave a file behind if it ran, so the missing file shows that no install was
  // started.
  WriteScript(UpdaterCopyInBundle(), "touch '" + (root_ / "installed").string() + "'");
  StartServer();
  const UpdaterSetupOutcome outcome = Run();
  EXPECT_FALSE(outcome.installed);
  EXPECT_FALSE(outcome.install_failed);
  EXPECT_EQ(outcome.registration, 0);
  EXPECT_FALSE(fs::exists(root_ / "installed"));
  EXPECT_TRUE(IsBrowserRegistered(server_->LoadApps()));
}

TEST_F(InstallAndRegisterTest, MissingUpdaterIsInstalledFromTheBundleAndThenRegistered) {
  // The "install" lays out a launcher, which here stands for starting the server.
  const fs::path launcher = *updater::LauncherToolPath(UpdaterScope::kUser);
  const fs::path started = root_ / "started";
  // Running this script writes a second one, the launcher, of two lines: the shell line and a
  // touch of the "started" file. That file thus appears only if the client runs the launcher after
  // the install.
  WriteScript(UpdaterCopyInBundle(), "mkdir -p '" + launcher.parent_path().string() +
                                         "'\nprintf '#!/bin/sh\\ntouch " + started.string() +
                                         "\\n' > '" + launcher.string() + "'\nchmod 755 '" +
                                         launcher.string() + "'");
  // Waits up to 30 seconds, inside the 60 that Run allows. The server is started even when the
  // time runs out, so the thread always comes to an end.
  std::thread starter([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    StartServer();
  });
  const UpdaterSetupOutcome outcome = Run();
  // The starter assigns server_thread_, so it must be finished before TearDown looks at that
  // member.
  starter.join();
  EXPECT_TRUE(outcome.installed);
  EXPECT_EQ(outcome.registration, 0);
  EXPECT_TRUE(IsBrowserRegistered(server_->LoadApps()));
}

// No server is started, and -1 is also the field's initial value, so the outcome shows that no
// registration result was stored.
TEST_F(InstallAndRegisterTest, FailedInstallRegistersNothing) {
  WriteScript(UpdaterCopyInBundle(), "exit 2");
  const UpdaterSetupOutcome outcome = Run();
  EXPECT_TRUE(outcome.install_failed);
  EXPECT_EQ(outcome.registration, -1);
  EXPECT_TRUE(log_.Contains("Couldn't install the updater. Exit code: 2"));
}

}  // namespace
}  // namespace browser_updater
