/*
 * Checks which signs of consent turn crash uploads on, that consent once given persists, and which
 * command line the crash handler gets. The base fixture redirects the home and root folders into a
 * temporary folder and clears the two variables and the command line, so that a test sees just the
 * consent it sets up. Most tests then configure a database and read the upload setting back from
 * disk through a second handle. The system-scope tests give folders to other user ids, which needs
 * root.
 */
#include "chrome/updater/crash_reporting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "chrome/updater/scoped_log_capture_for_testing.h"
#include "platform/base/command_line.h"
#include "platform/base/file_util.h"
#include "platform/base/monotonic_time.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/search_paths.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

constexpr char kVariable[] = "VELMORA_USAGE_STATS_ENABLED";
// The same name in lower case, which the tests expect to work like the upper-case one.
constexpr char kFlippedVariable[] = "velmora_usage_stats_enabled";

// A product app's crash database with uploads on or off, owned by `owner` when given.
void MakeAppDatabase(const fs::path& application_support,
                     const std::string& app,
                     bool enabled,
                     std::optional<uid_t> owner = std::nullopt) {
  const fs::path folder = application_support / "Velmora" / app / "Crashpad";
  auto database = crashpad::CrashReportDatabase::Initialize(folder);
  // A fatal assertion ends just this helper, not the calling test, which goes on without the
  // database.
  ASSERT_TRUE(database);
  ASSERT_TRUE(database->GetSettings()->SetUploadsEnabled(enabled));
  if (owner) {
    // Climbs from Crashpad over the app folder to Velmora and stops below `application_support`,
    // so three folders change hands. The files inside the database keep their owner.
    for (fs::path path = folder; path != application_support; path = path.parent_path())
      ASSERT_EQ(lchown(path.c_str(), *owner, *owner), 0) << path;
  }
}

bool UploadsEnabled(const fs::path& database_folder) {
  // Opening without creating keeps this check from making the database it looks for.
  auto database = crashpad::CrashReportDatabase::InitializeWithoutCreating(database_folder);
  bool enabled = false;
  // False can mean a missing database, an unreadable setting or uploads switched off.
  return database && database->GetSettings()->GetUploadsEnabled(&enabled) && enabled;
}

class CrashReportingTest : public testing::Test {
 protected:
  // Clears the variables as well as the command line, since values inherited from the shell that
  // started the tests would count as consent.
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    home_ = temp_.GetPath() / "home";
    root_ = temp_.GetPath() / "root";
    paths_.emplace(home_, root_);
    user_support_ = home_ / "Library" / "Application Support";
    unsetenv(kVariable);
    unsetenv(kFlippedVariable);
    SetCommandLine({"VelmoraUpdater"});
  }
  // The environment and the command line belong to the whole process, so they are reset here for
  // the tests that follow.
  void TearDown() override {
    unsetenv(kVariable);
    unsetenv(kFlippedVariable);
    base::CommandLine::ResetForTesting();
  }

  static void SetCommandLine(std::vector<std::string> args) {
    base::CommandLine::ResetForTesting();
    // The pointers borrow from `args`, so they are valid just until this method returns.
    std::vector<const char*> argv;
    for (const std::string& arg : args)
      argv.push_back(arg.c_str());
    base::CommandLine::Init(static_cast<int>(argv.size()), argv.data());
  }

  // Runs ConfigureCrashUploads on a fresh updater database of the scope; answers its flag.
  bool ConfigureFresh(UpdaterScope scope = UpdaterScope::kUser) {
    const std::optional<fs::path> folder = EnsureCrashDatabaseFolder(scope);
    EXPECT_TRUE(folder);
    // Consent stays stored in the database, so a folder left by an earlier call would make this
    // one answer true whatever the current settings say.
    fs::remove_all(*folder);
    CrashClient client(*folder);
    EXPECT_TRUE(ConfigureCrashUploads(&client, scope));
    return UploadsEnabled(*folder);
  }

  base::ScopedTempDir temp_;
  fs::path home_;
  fs::path root_;
  // The per-user folder in which the tests plant the databases of other apps.
  fs::path user_support_;
  // Declared after `temp_` and therefore destroyed before it, so the override ends while the
  // folders it points to still exist.
  std::optional<foundation::ScopedSearchPathOverrideForTesting> paths_;
};

// Consent needs the exact text "1": "true", "yes", the empty string and even "1 " with a trailing
// space are refused.
TEST_F(CrashReportingTest, OnlyTheValueOneOfTheVariableIsConsent) {
  const struct {
    const char* name;
    const char* value;
    bool consent;
  } cases[] = {
      {kVariable, "1", true},        {kVariable, "true", false},       {kVariable, "yes", false},
      {kVariable, "0", false},       {kVariable, "", false},           {kVariable, "1 ", false},
      {kFlippedVariable, "1", true}, {kFlippedVariable, "yes", false},
  };
  // The baseline without either variable; if this were true, the cases below would prove nothing.
  EXPECT_FALSE(ConfigureFresh());
  for (const auto& test : cases) {
    setenv(test.name, test.value, 1);
    EXPECT_EQ(ConfigureFresh(), test.consent) << test.name << "=" << test.value;
    // Removed after each case, so that a "1" under one name cannot hide the result of the other.
    unsetenv(test.name);
  }
}

// The variables are unset here, so the tag alone decides. The first case also shows that the
// setting is found behind another one joined with "&".
TEST_F(CrashReportingTest, TheInstallerTagGivesConsentWithUsagestatsOne) {
  const struct {
    const char* tag;
    bool consent;
  } cases[] = {
      {"--tag=appguid={x}&usagestats=1", true},
      {"--tag=usagestats=0", false},
      {"--tag=usagestats=yes", false},
      {"--tag=appguid={x}", false},
  };
  for (const auto& test : cases) {
    SetCommandLine({"VelmoraUpdater", test.tag});
    EXPECT_EQ(ConfigureFresh(), test.consent) << test.tag;
  }
}

TEST_F(CrashReportingTest, AnotherProductAppsDatabaseGivesConsentButNotTheUpdatersOwn) {
  MakeAppDatabase(user_support_, "VelmoraUpdater", true);
  MakeAppDatabase(user_support_, "Velmora", false);
  // The enabled database is the updater's own and the other app's is disabled, so neither counts.
  EXPECT_FALSE(AnyAppAllowsCrashUploads(user_support_));
  EXPECT_FALSE(ConfigureFresh());

  // Only the exact name is the updater's.
  MakeAppDatabase(user_support_, "VelmoraUpdater2", true);
  // The name begins with the updater's own, so a comparison by prefix would wrongly skip this app.
  EXPECT_TRUE(AnyAppAllowsCrashUploads(user_support_));
  EXPECT_TRUE(ConfigureFresh());
}

// Two clients on the same folder stand for two runs. ConfigureFresh is not used, because it would
// delete the setting that has to survive.
TEST_F(CrashReportingTest, ConsentOnceLeavesUploadsOnForLaterRuns) {
  const std::optional<fs::path> folder = EnsureCrashDatabaseFolder(UpdaterScope::kUser);
  ASSERT_TRUE(folder);
  {
    // The block ends the first client's life before the second one opens the database.
    setenv(kVariable, "1", 1);
    CrashClient client(*folder);
    ASSERT_TRUE(ConfigureCrashUploads(&client, UpdaterScope::kUser));
  }
  unsetenv(kVariable);
  // An explicit "0" in the later run does not withdraw the stored consent.
  setenv(kVariable, "0", 1);
  CrashClient client(*folder);
  ASSERT_TRUE(ConfigureCrashUploads(&client, UpdaterScope::kUser));
  EXPECT_TRUE(UploadsEnabled(*folder));
}

TEST_F(CrashReportingTest, ADatabaseThatCannotBeOpenedFails) {
  // A regular file in the place of the parent folder makes creating the database impossible, even
  // for root, whom permissions would not stop.
  ASSERT_TRUE(base::WriteFile(temp_.GetPath() / "file", ""));
  CrashClient client(temp_.GetPath() / "file" / "Crashpad");
  EXPECT_FALSE(ConfigureCrashUploads(&client, UpdaterScope::kUser));
}

TEST_F(CrashReportingTest, ReportsOfEarlierRunsAreLogged) {
  const std::optional<fs::path> folder = EnsureCrashDatabaseFolder(UpdaterScope::kUser);
  // Initializing first creates the folder layout into which the report files are written.
  ASSERT_TRUE(crashpad::CrashReportDatabase::Initialize(*folder));
  ASSERT_TRUE(base::WriteFile(*folder / "completed" / "r1.dmp", "x"));
  // Shares the stem r1 with the dump, so the two files must be counted as one report that was
  // uploaded.
  ASSERT_TRUE(base::WriteFile(*folder / "completed" / "r1.uploaded", ""));
  ScopedLogCaptureForTesting log;
  CrashClient client(*folder);
  ASSERT_TRUE(ConfigureCrashUploads(&client, UpdaterScope::kUser));
  EXPECT_TRUE(log.Contains("Found 1 completed crash reports"));
  EXPECT_TRUE(log.Contains("Found 0 pending crash reports"));
  EXPECT_TRUE(log.Contains("Crash report r1"));
  EXPECT_TRUE(log.Contains(", uploaded"));
}

// Home folders under the local Users folder, owned by users that are not the test's.
class SystemConsentTest : public CrashReportingTest {
 protected:
  // Ids that differ from each other and from root, so that a mix-up of owners shows.
  static constexpr uid_t kAlice = 4301;
  static constexpr uid_t kBob = 4302;

  // Answers the Application Support folder, not the home itself, so the result can go straight to
  // MakeAppDatabase. `mode` applies to the home folder alone.
  fs::path MakeHome(const std::string& name, uid_t owner, mode_t mode = 0755) {
    const fs::path home = root_ / "Users" / name;
    EXPECT_TRUE(base::CreateDirectory(home / "Library" / "Application Support"));
    // New folders belong to the running user, so all three levels are handed over.
    for (const fs::path& path : {home, home / "Library", home / "Library" / "Application Support"})
      EXPECT_EQ(lchown(path.c_str(), owner, owner), 0) << "these tests need root";
    EXPECT_EQ(chmod(home.c_str(), mode), 0);
    return home / "Library" / "Application Support";
  }
};

TEST_F(SystemConsentTest, AnyUsersAppCounts) {
  MakeHome("alice", kAlice);
  const fs::path bob = MakeHome("bob", kBob);
  // Homes without any app database give no consent.
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));
  MakeAppDatabase(bob, "Velmora", true, kBob);
  EXPECT_TRUE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));
  EXPECT_TRUE(ConfigureFresh(UpdaterScope::kSystem));
  // The user scope looks only at the running user's own folder.
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kUser));
}

// The decoys pile up in one tree and the answer must stay false after each. The last step adds a
// database that does count, which shows that the earlier answers did not come from a walk that
// finds nothing.
TEST_F(SystemConsentTest, LinksForeignFoldersAndSharedFoldersDoNotCount) {
  // Each database below would count if the walk followed the link or ignored its folder's owner.
  const fs::path alice = MakeHome("alice", kAlice);
  ASSERT_TRUE(base::CreateDirectory(alice / "Velmora"));
  ASSERT_EQ(lchown((alice / "Velmora").c_str(), kAlice, kAlice), 0);
  const fs::path outside = temp_.GetPath() / "outside";
  // The link's target is enabled and belongs to Alice, so being reached through a link is what
  // rules it out.
  MakeAppDatabase(outside, "App", true, kAlice);
  fs::create_directory_symlink(outside / "Velmora" / "App", alice / "Velmora" / "Linked");
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));

  // A whole home folder that is a link.
  const fs::path carol = temp_.GetPath() / "carol";
  // No owner is given, so the link and everything behind it belong to the running user and agree
  // with each other.
  MakeAppDatabase(carol / "Library" / "Application Support", "Velmora", true);
  fs::create_directory_symlink(carol, root_ / "Users" / "carol");
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));

  // A database in Alice's home that another user owns.
  MakeAppDatabase(alice, "Browser", true, kBob);
  // The helper has handed Alice's Velmora folder to Bob as well; the call in the last step gives
  // it back to her.
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));

  // Everybody may write Shared.
  const fs::path shared = MakeHome("Shared", kAlice, 01777);
  // Home and database both belong to Alice, so a mismatch of owners cannot be the reason for the
  // refusal.
  MakeAppDatabase(shared, "Velmora", true, kAlice);
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));

  // The same database in a folder of its owner counts.
  MakeAppDatabase(alice, "Velmora", true, kAlice);
  EXPECT_TRUE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));
}

TEST_F(SystemConsentTest, TheWalkCreatesNothing) {
  const fs::path alice = MakeHome("alice", kAlice);
  // Two incomplete trees, an app without a database folder and a database folder without settings,
  // tempt the walk to create what is missing.
  fs::create_directories(alice / "Velmora" / "Empty");
  fs::create_directories(alice / "Velmora" / "NoSettings" / "Crashpad");
  std::vector<fs::path> before;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    before.push_back(entry.path());
  EXPECT_FALSE(AnyAppAllowsUsageStats({}, UpdaterScope::kSystem));
  std::vector<fs::path> after;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    after.push_back(entry.path());
  // Compares the listings in iteration order, so a new, removed or renamed entry fails the test.
  EXPECT_EQ(before, after);
}

TEST_F(CrashReportingTest, TheHandlerIsTheRunningProgramWithTheScopesArguments) {
  const fs::path handler = temp_.GetPath() / "handler";
  const fs::path record = temp_.GetPath() / "handler.args";
  ASSERT_TRUE(base::WriteFile(handler, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() +
                                           ".tmp'\nmv '" + record.string() + ".tmp' '" +
                                           record.string() + "'\n"));
  ASSERT_EQ(chmod(handler.c_str(), 0700), 0);
  ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, handler, true, false));

  const struct {
    UpdaterScope scope;
    std::vector<std::string> command_line;
    std::vector<std::string> arguments;
  } cases[] = {
      {UpdaterScope::kUser, {"VelmoraUpdater"}, {"--crash-handler"}},
      {UpdaterScope::kUser,
       {"VelmoraUpdater", "--monitor-self"},
       {"--crash-handler", "--monitor-self"}},
      {UpdaterScope::kSystem, {"VelmoraUpdater"}, {"--crash-handler", "--system"}},
      {UpdaterScope::kSystem,
       {"VelmoraUpdater", "--monitor-self"},
       {"--crash-handler", "--system", "--monitor-self", "--monitor-self-argument=--system"}},
  };
  for (const auto& test : cases) {
    SetCommandLine(test.command_line);
    // Without this the wait below would end at once on the record of the previous case.
    fs::remove(record);
    ScopedLogCaptureForTesting log;
    LaunchCrashHandler(test.scope, "129.0.6668.1");
    EXPECT_TRUE(log.Contains("Crash handler launched and ready."));
    // The handler is a separate process and may write its record after the launch has returned,
    // hence the wait of up to 30 seconds, counted in microseconds.
    const int64_t deadline = base::MonotonicMicroseconds() + 30'000'000;
    while (!fs::exists(record) && base::MonotonicMicroseconds() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(record)) << "waited 30 s for the handler to note its arguments";
    const fs::path database = *EnsureCrashDatabaseFolder(test.scope);
    // The order matters, because the whole record is compared as one string. In the first case it
    // has seven lines: six common ones and then --crash-handler.
    std::string expected =
        "--database=" + database.string() + "\n--metrics-dir=" + database.string() +
        "\n--url=https://crash.updater-platform.invalid/cr/report\n" +
        "--annotation=prod=VelmoraUpdater\n--annotation=ver=129.0.6668.1\n" + "--restartable\n";
    for (const std::string& argument : test.arguments)
      expected += argument + "\n";
    EXPECT_EQ(base::ReadFileToString(record), expected);
  }
  // The override is process-wide and would otherwise reach later tests.
  base::PathService::RemoveOverrideForTesting(base::FILE_EXE);

  // Without a Library folder there is no database and no handler.
  paths_.reset();
  paths_.emplace(std::nullopt, std::nullopt);
  ScopedLogCaptureForTesting log;
  LaunchCrashHandler(UpdaterScope::kUser, "129.0.6668.1");
  EXPECT_TRUE(log.Contains("Failed to get the database path."));
}

}  // namespace
}  // namespace updater
