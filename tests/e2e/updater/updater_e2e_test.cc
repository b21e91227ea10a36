// The wake job and the Keystone-compatibility shim on their real paths, run as root inside the
// sandbox harness with the launchctl stand-in at /bin/launchctl and a ksinstall stand-in in the
// shims. Root's home folder holds the user scope's files.
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chrome/updater/keystone_shim.h"
#include "chrome/updater/scoped_log_capture_for_testing.h"
#include "chrome/updater/wake_job.h"
#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/mac/foundation/property_list_file.h"
#include "platform/mac/launch_services/launch_services.h"
#include "tests/tools/launchctl/launchctl_standin.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using launchctl_testing::Call;
using launchctl_testing::ReadCalls;

constexpr char kHome[] = "/root";
constexpr char kSystemPlist[] =
    "/Library/LaunchDaemons/com.Velmora.VelmoraUpdater.wake.system.plist";
constexpr char kUserPlist[] = "/root/Library/LaunchAgents/com.Velmora.VelmoraUpdater.wake.plist";
// The system location serves as the running updater's bundle for both scopes, so a user deployment
// copies from here into root's home folder.
constexpr char kUpdaterApp[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app";
constexpr char kKsinstallRecord[] = "/var/lib/ksinstall-standin/record";
constexpr char kKsinstallReply[] = "/var/lib/ksinstall-standin/reply";
// Any uid but root's will do: chown takes a bare number, so no such account has to exist.
constexpr uid_t kOtherUser = 4242;

// A file that cannot be read gives "<absent>" rather than an empty string, so a missing file and
// an empty one compare differently.
std::string Read(const fs::path& path) {
  return base::ReadFileToString(path).value_or("<absent>");
}

// A failed ASSERT leaves only this helper, not the test that called it. The mode is set with chmod
// because the umask does not apply to it, so 0755 is exactly 0755.
void Write(const fs::path& path, const std::string& content, mode_t mode = 0644) {
  ASSERT_TRUE(base::CreateDirectory(path.parent_path()));
  ASSERT_TRUE(base::WriteFile(path, content));
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// lstat describes a link itself, not its target. The mask keeps the permission bits plus setuid,
// setgid and sticky, and a path that is missing gives 0.
mode_t Mode(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Failure cannot be reported as 0, since that is root, the owner the tests look for; 99999 matches
// no expected owner.
uid_t Owner(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_uid : 99999;
}

void InstallStandIn(const char* built, const fs::path& at) {
  ASSERT_TRUE(base::CreateDirectory(at.parent_path()));
  // This overload throws on failure. Overwriting is needed because /bin/launchctl is still there
  // from the previous test.
  fs::copy_file(built, at, fs::copy_options::overwrite_existing);
  ASSERT_EQ(chmod(at.c_str(), 0755), 0);
}

// The subcommand of each launchctl run, oldest first.
std::vector<std::string> Subcommands(const std::vector<Call>& calls) {
  // A run without arguments adds an empty string, so positions here stay in step with those in the
  // list of calls.
  std::vector<std::string> subcommands;
  for (const Call& call : calls)
    subcommands.push_back(call.args.empty() ? "" : call.args[0]);
  return subcommands;
}

bool IsEmptyDictionary(const fs::path& path) {
  foundation::PropertyList value = foundation::ReadPropertyListFile(path);
  // The null test comes first because the node calls need a value. A plist holding only <true/> is
  // no dictionary and gives false, so a job file that was left alone cannot pass as emptied.
  return value && plist_get_node_type(value.get()) == PLIST_DICT &&
         plist_dict_get_size(value.get()) == 0;
}

class UpdaterE2eTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(geteuid(), 0u) << "runs inside the sandbox harness as root";
  }
  void SetUp() override {
    ASSERT_EQ(setenv("HOME", kHome, 1), 0);
    std::error_code ignored;
    for (const char* path : {"/Library", "/root/Library", "/var/lib/launchctl-standin",
                             "/var/lib/ksinstall-standin", "/srv/elsewhere"})
      fs::remove_all(path, ignored);
    InstallStandIn(LAUNCHCTL_STANDIN, "/bin/launchctl");
  }
  // The override belongs to the process, not to the fixture, and would reach later tests. Only
  // ShimTest sets one, but it is dropped here for every test.
  void TearDown() override { base::PathService::RemoveOverrideForTesting(base::FILE_EXE); }

  // As a member it is replaced for each test, so the registrations it records start from none.
  launch_services::ScopedLSRegisterURLForTesting launch_services_;
};

class WakeJobTest : public UpdaterE2eTest {};

TEST_F(WakeJobTest, RegisteredTwiceTheSecondTimeIsUntouched) {
  for (UpdaterScope scope : {UpdaterScope::kUser, UpdaterScope::kSystem}) {
    const fs::path plist = IsSystemInstall(scope) ? kSystemPlist : kUserPlist;
    const std::string domain = IsSystemInstall(scope) ? "system" : "gui/0";
    // Without this the second scope would find the first scope's two calls still recorded and
    // count four.
    launchctl_testing::Reset();
    ASSERT_TRUE(RegisterWakeJob(scope));
    std::vector<Call> calls = ReadCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The bootout comes first even when no job was registered before. The domain is gui/0 in the
    // user scope because the test runs as uid 0.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"bootout", domain, plist}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"bootstrap", domain, plist}));
    // The recorded call carries the plist's content at the time of the run, so this shows that the
    // complete file was on disk before launchctl was told to load it.
    EXPECT_EQ(calls[1].file, Read(plist));
    EXPECT_EQ(Mode(plist), 0644);
    struct stat first;
    ASSERT_EQ(stat(plist.c_str(), &first), 0);

    ScopedLogCaptureForTesting log(2);
    ASSERT_TRUE(RegisterWakeJob(scope));
    EXPECT_EQ(ReadCalls().size(), 2u) << "no bootout, no bootstrap the second time";
    struct stat second;
    ASSERT_EQ(stat(plist.c_str(), &second), 0);
    // An unchanged inode rules out a new file moved over the old one, and an unchanged
    // modification time rules out a rewrite in place.
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(first.st_mtim.tv_nsec, second.st_mtim.tv_nsec);
    EXPECT_TRUE(log.Contains("Skipping unnecessary update to " + plist.string()));
  }
}

TEST_F(WakeJobTest, EachScopeGetsItsDictionary) {
  const struct {
    UpdaterScope scope;
    const char* plist;
    const char* label;
    std::string install;
    std::vector<std::string> extra;
    const char* session;
  } cases[] = {
      {UpdaterScope::kUser,
       kUserPlist,
       "com.Velmora.VelmoraUpdater.wake",
       "/root/Library/Application Support/Velmora/VelmoraUpdater",
       {},
       "Aqua"},
      {UpdaterScope::kSystem,
       kSystemPlist,
       "com.Velmora.VelmoraUpdater.wake.system",
       "/Library/Application Support/Velmora/VelmoraUpdater",
       {"--system"},
       "System"},
  };
  // The expected plist is built by hand and compared after parsing, so the whitespace of the
  // written file does not matter.
  for (const auto& test : cases) {
    ASSERT_TRUE(RegisterWakeJob(test.scope));
    std::vector<std::string> arguments = {
        test.install + "/Current/VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater", "--wake-all",
        "--enable-logging", "--vmodule=*/components/update_client/*=2,*/chrome/updater/*=2"};
    // The scope's own switch goes last: the user job has four arguments, the system job the same
    // four shape with --system as the fifth.
    arguments.insert(arguments.end(), test.extra.begin(), test.extra.end());
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>Label</key><string>" +
        std::string(test.label) +
        "</string>"
        "<key>ProgramArguments</key><array>";
    for (const std::string& argument : arguments)
      xml += "<string>" + argument + "</string>";
    xml +=
        "</array><key>StartInterval</key><integer>3600</integer>"
        "<key>AbandonProcessGroup</key><true/>"
        "<key>LimitLoadToSessionType</key><string>" +
        std::string(test.session) + "</string></dict></plist>";
    plist_t expected = nullptr;
    plist_from_memory(xml.data(), static_cast<uint32_t>(xml.size()), &expected);
    ASSERT_NE(expected, nullptr);
    foundation::PropertyList written = foundation::ReadPropertyListFile(test.plist);
    EXPECT_TRUE(foundation::PropertyListsEqual(written.get(), expected))
        << foundation::PropertyListToXml(written.get());
    // libplist hands over ownership of the parsed tree, so it is freed here, after the comparison
    // that still needs it.
    plist_free(expected);
    // The comparison of parsed values says nothing about the format on disk, so the XML header is
    // looked for separately.
    EXPECT_NE(Read(test.plist).find("<?xml"), std::string::npos);
  }
  const auto registered = launch_services_.calls();
  // One registration for each pass of the loop, in the order of the cases, which makes index 1 the
  // system scope.
  ASSERT_EQ(registered.size(), 2u);
  EXPECT_EQ(
      registered[1].first,
      fs::path("/Library/Application Support/Velmora/VelmoraUpdater/Current/VelmoraUpdater.app"));
  EXPECT_TRUE(registered[1].second);
}

// What the temporary folder holds; the sandbox may already hold the folder of a checkout there.
std::set<fs::path> TemporaryEntries() {
  // Only the names at the top level are gathered. A set makes two snapshots comparable although
  // directory iteration has no fixed order.
  std::set<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::temp_directory_path()))
    entries.insert(entry.path());
  return entries;
}

TEST_F(WakeJobTest, AFailedBootstrapRestoresTheBackupButStillFails) {
  // Taken before the first registration and compared after the second, so a folder left by either
  // failure shows up as an extra entry.
  const std::set<fs::path> temporary_before = TemporaryEntries();
  const std::string old_job =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
      "<string>com.Velmora.VelmoraUpdater.wake.system</string></dict></plist>";
  Write(kSystemPlist, old_job);
  ASSERT_TRUE(launchctl_testing::FailSubcommand("bootstrap", 5, 1));
  {
    ScopedLogCaptureForTesting log;
    EXPECT_FALSE(RegisterWakeJob(UpdaterScope::kSystem));
    EXPECT_FALSE(log.Contains("Failed to restore backup plist."));
  }
  EXPECT_EQ(Read(kSystemPlist), old_job);
  std::vector<Call> calls = ReadCalls();
  // The first bootstrap is the new job, which fails, and the second is the old one, loaded again.
  // The contents recorded with calls 1 and 2 tell them apart.
  ASSERT_EQ(Subcommands(calls), (std::vector<std::string>{"bootout", "bootstrap", "bootstrap"}));
  EXPECT_NE(calls[1].file.find("--wake-all"), std::string::npos);
  EXPECT_EQ(calls[2].args, (std::vector<std::string>{"bootstrap", "system", kSystemPlist}));
  EXPECT_EQ(calls[2].file, old_job);

  // When the old job cannot be loaded again either, that is logged.
  ASSERT_TRUE(launchctl_testing::FailSubcommand("bootstrap", 5, 2));
  ScopedLogCaptureForTesting log;
  // The old plist is back on disk and differs from the wanted one, so this registration is not
  // skipped. Now both bootstraps fail, yet the file itself must still be restored.
  EXPECT_FALSE(RegisterWakeJob(UpdaterScope::kSystem));
  EXPECT_TRUE(log.Contains("Failed to restore backup plist."));
  EXPECT_EQ(Read(kSystemPlist), old_job);
  // The backup's temporary folder is gone on both paths.
  EXPECT_EQ(TemporaryEntries(), temporary_before);
}

TEST_F(WakeJobTest, AFailedFirstBootstrapLeavesNoPlist) {
  ASSERT_TRUE(launchctl_testing::FailSubcommand("bootstrap", 5, 1));
  // With no earlier plist there is nothing to restore, so the new file has to go: left in place,
  // it would equal the wanted one and the job would never be loaded.
  EXPECT_FALSE(RegisterWakeJob(UpdaterScope::kUser));
  EXPECT_FALSE(fs::exists(kUserPlist));
  // So the next registration writes and loads it rather than skipping.
  EXPECT_TRUE(RegisterWakeJob(UpdaterScope::kUser));
  // Two calls for each registration, a bootout and a bootstrap. An attempt to load a backup after
  // the failure would have made it five.
  EXPECT_EQ(ReadCalls().size(), 4u);
  EXPECT_TRUE(fs::exists(kUserPlist));
}

TEST_F(WakeJobTest, BootoutAndRegistrationFailuresOnlyLog) {
  ASSERT_TRUE(launchctl_testing::FailSubcommand("bootout", 3));
  // Created after the fixture's own override and destroyed before it, so its error code is the one
  // the registration sees.
  launch_services::ScopedLSRegisterURLForTesting failing(-10810);
  ScopedLogCaptureForTesting log(2);
  EXPECT_TRUE(RegisterWakeJob(UpdaterScope::kSystem));
  EXPECT_TRUE(log.Contains("launchctl bootout exited: 3, stdout: "));
  EXPECT_TRUE(log.Contains("LSRegisterURL failed: -10810"));
}

TEST_F(WakeJobTest, AFailedWriteLoadsTheOldJobAgain) {
  // A file system with room for one small file: the old plist fits, the new one does not.
  ASSERT_TRUE(base::CreateDirectory("/Library/LaunchDaemons"));
  // Running out of space stops root too, which permission bits would not.
  ASSERT_EQ(mount("tmpfs", "/Library/LaunchDaemons", "tmpfs", 0, "size=4k"), 0) << strerror(errno);
  const std::string old_job =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
      "<string>old</string></dict></plist>";
  Write(kSystemPlist, old_job);
  ScopedLogCaptureForTesting log;
  EXPECT_FALSE(RegisterWakeJob(UpdaterScope::kSystem));
  EXPECT_TRUE(log.Contains("Failed to write file://" + std::string(kSystemPlist) + " error "));
  EXPECT_FALSE(log.Contains("Failed to restore backup plist."));
  EXPECT_EQ(Read(kSystemPlist), old_job);
  std::vector<Call> calls = ReadCalls();
  // The bootout has already happened when the write fails, so the old job must be loaded again or
  // none would be running. No bootstrap of the new job is tried.
  ASSERT_EQ(Subcommands(calls), (std::vector<std::string>{"bootout", "bootstrap"}));
  EXPECT_EQ(calls[1].file, old_job);
  // A mount point cannot be removed, so the next SetUp could not empty /Library while this one
  // stands.
  umount("/Library/LaunchDaemons");
}

// The running updater's bundle with its shim inside, and an old shim installed.
class ShimTest : public UpdaterE2eTest {
 protected:
  // The base SetUp has to run first, since it deletes /Library, where this bundle is built. The
  // source modes of 0600 and 0700 are tighter than a system deployment should leave, so a plain
  // copy that kept them would fail the mode checks.
  void SetUp() override {
    UpdaterE2eTest::SetUp();
    const fs::path app = kUpdaterApp;
    Write(app / "Contents/MacOS/VelmoraUpdater", "#!/bin/sh\n", 0755);
    const fs::path shim = app / "Contents/Helpers/VelmoraSoftwareUpdate.bundle/Contents";
    Write(shim / "Info.plist", "<plist/>", 0600);
    Write(shim / "Helpers/ksadmin", "#!/bin/sh\n", 0700);
    InstallStandIn(KSINSTALL_STANDIN, shim / "Helpers/ksinstall");
    fs::create_symlink("Helpers/ksadmin", shim / "ksadmin-link");
    ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(
        base::FILE_EXE, app / "Contents/MacOS/VelmoraUpdater", true, false));
  }

  // The last folder above the bundle. Its parent, Velmora, is shared by the scope's files and is
  // checked or altered separately in the tests.
  static fs::path ShimFolder(UpdaterScope scope) {
    return IsSystemInstall(scope) ? fs::path("/Library/Velmora/VelmoraSoftwareUpdate")
                                  : fs::path("/root/Library/Velmora/VelmoraSoftwareUpdate");
  }
  // An earlier shim with a ksinstall stand-in and a file the new one lacks.
  static void InstallOldShim(UpdaterScope scope, mode_t ksinstall_mode = 0755) {
    const fs::path contents = ShimFolder(scope) / "VelmoraSoftwareUpdate.bundle/Contents";
    Write(contents / "stale", "old");
    InstallStandIn(KSINSTALL_STANDIN, contents / "Helpers/ksinstall");
    // The mode is set after the copy because InstallStandIn always ends with 0755.
    ASSERT_EQ(chmod((contents / "Helpers/ksinstall").c_str(), ksinstall_mode), 0);
  }
  static std::string KsinstallRuns() { return Read(kKsinstallRecord); }
};

TEST_F(ShimTest, SystemDeploymentGivesTheFoldersToRootAndEmptiesTheLegacyPlists) {
  InstallOldShim(UpdaterScope::kSystem);
  // Both folders start with modes other than 0755, so the checks below pass only if the deployment
  // changes them.
  ASSERT_EQ(chmod("/Library/Velmora", 0700), 0);
  ASSERT_EQ(chmod("/Library/Velmora/VelmoraSoftwareUpdate", 0711), 0);
  Write("/Library/LaunchDaemons/org.chromium.Keystone.daemon.plist", "<plist><dict/></plist>x");
  Write("/Library/LaunchAgents/org.chromium.Keystone.agent.plist", "<plist><true/></plist>");

  ASSERT_TRUE(DeployKeystoneShim(UpdaterScope::kSystem));
  // If ksinstall never ran, the text is "<absent>": reading the uid fails, the later reads do
  // nothing and the argument stays empty, which fails the check on it.
  std::istringstream run(KsinstallRuns());
  uid_t uid = 1;
  pid_t pid = 0;
  std::string argument;
  run >> uid >> pid >> argument;
  EXPECT_EQ(uid, 0u);
  EXPECT_EQ(argument, "--uninstall");

  const fs::path bundle = ShimFolder(UpdaterScope::kSystem) / "VelmoraSoftwareUpdate.bundle";
  EXPECT_FALSE(fs::exists(bundle / "Contents/stale"));
  for (const fs::path& folder : {fs::path("/Library/Velmora"), ShimFolder(UpdaterScope::kSystem),
                                 bundle, bundle / "Contents/Helpers"}) {
    EXPECT_EQ(Mode(folder), 0755) << folder;
    EXPECT_EQ(Owner(folder), 0u) << folder;
  }
  EXPECT_EQ(Mode(bundle / "Contents/Info.plist"), 0644);
  EXPECT_EQ(Mode(bundle / "Contents/Helpers/ksadmin"), 0755);
  // The link must arrive as a link with its relative target unchanged, not as a copy of ksadmin.
  EXPECT_EQ(fs::read_symlink(bundle / "Contents/ksadmin-link"), "Helpers/ksadmin");
  EXPECT_TRUE(IsEmptyDictionary("/Library/LaunchDaemons/org.chromium.Keystone.daemon.plist"));
  EXPECT_TRUE(IsEmptyDictionary("/Library/LaunchAgents/org.chromium.Keystone.agent.plist"));
  // A legacy plist that was not there is not created; only existing ones are emptied.
  EXPECT_FALSE(fs::exists("/Library/LaunchAgents/org.chromium.Keystone.xpcservice.plist"));
}

TEST_F(ShimTest, UserDeploymentIsOwnerOnlyAndLeavesModesAndLaunchDaemonsAlone) {
  // Mode 0777 would be refused in the system scope, where even 0775 is too open.
  InstallOldShim(UpdaterScope::kUser, 0777);
  ASSERT_EQ(chmod("/root/Library/Velmora", 0750), 0);
  const std::string daemon = "<plist><dict><key>K</key><true/></dict></plist>";
  Write("/root/Library/LaunchDaemons/org.chromium.Keystone.daemon.plist", daemon);
  Write("/root/Library/LaunchAgents/org.chromium.Keystone.xpcservice.plist", daemon);

  ASSERT_TRUE(DeployKeystoneShim(UpdaterScope::kUser));
  // The user's own shim is run whatever its modes.
  EXPECT_NE(KsinstallRuns().find("--uninstall"), std::string::npos);
  const fs::path bundle = ShimFolder(UpdaterScope::kUser) / "VelmoraSoftwareUpdate.bundle";
  EXPECT_EQ(Mode(bundle), 0700);
  EXPECT_EQ(Mode(bundle / "Contents/Info.plist"), 0600);
  EXPECT_EQ(Mode(bundle / "Contents/Helpers/ksadmin"), 0700);
  EXPECT_EQ(Mode("/root/Library/Velmora"), 0750);
  EXPECT_EQ(Read("/root/Library/LaunchDaemons/org.chromium.Keystone.daemon.plist"), daemon);
  // SetUp removed /Library and rebuilt only the updater's bundle, so this folder could exist only
  // if the user deployment had reached into the system scope.
  EXPECT_FALSE(fs::exists("/Library/LaunchDaemons"));
  EXPECT_TRUE(
      IsEmptyDictionary("/root/Library/LaunchAgents/org.chromium.Keystone.xpcservice.plist"));
  EXPECT_FALSE(fs::exists("/root/Library/LaunchAgents/org.chromium.Keystone.agent.plist"));
}

// Each case spoils one thing and leaves the rest as in the system deployment, where ksinstall does
// run: the file's group write bit, the owner of a folder above it, or a link in its path.
TEST_F(ShimTest, RootRunsNoKsinstallThatOthersCouldHaveChanged) {
  const struct {
    const char* what;
    void (*arrange)();
  } cases[] = {
      {"group-writable ksinstall", [] { InstallOldShim(UpdaterScope::kSystem, 0775); }},
      {"folder of another user",
       [] {
         InstallOldShim(UpdaterScope::kSystem);
         // ksinstall itself stays root's with mode 0755. The owner of a folder higher up could
         // still swap what lies below it, so the whole path counts.
         ASSERT_EQ(chown("/Library/Velmora", kOtherUser, kOtherUser), 0);
       }},
      {"linked folder",
       [] {
         InstallOldShim(UpdaterScope::kSystem);
         fs::rename("/Library/Velmora", "/srv/elsewhere");
         fs::create_directory_symlink("/srv/elsewhere", "/Library/Velmora");
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::error_code ignored;
    // Removing a link leaves its target, so /srv/elsewhere is cleared on its own. The record goes
    // too, or an earlier run would be taken for one of this case.
    fs::remove_all("/Library/Velmora", ignored);
    fs::remove_all("/srv/elsewhere", ignored);
    fs::remove_all("/var/lib/ksinstall-standin", ignored);
    test.arrange();
    ScopedLogCaptureForTesting log;
    RemoveKeystoneShim(UpdaterScope::kSystem);
    EXPECT_EQ(KsinstallRuns(), "<absent>");
    EXPECT_TRUE(log.Contains("Skipping the Keystone uninstall: "));
  }
}

TEST_F(ShimTest, DeletesFollowNoLinks) {
  Write("/srv/elsewhere/keep", "mine");
  ASSERT_TRUE(base::CreateDirectory(ShimFolder(UpdaterScope::kSystem)));
  // The link stands exactly where the old bundle would be deleted. Following it would empty
  // /srv/elsewhere; removing the link itself keeps the file there.
  fs::create_directory_symlink("/srv/elsewhere",
                               ShimFolder(UpdaterScope::kSystem) / "VelmoraSoftwareUpdate.bundle");
  ASSERT_TRUE(DeployKeystoneShim(UpdaterScope::kSystem));
  EXPECT_EQ(Read("/srv/elsewhere/keep"), "mine");
  // symlink_status does not follow links, so this holds only if a real folder has taken the link's
  // place.
  EXPECT_TRUE(fs::is_directory(
      fs::symlink_status(ShimFolder(UpdaterScope::kSystem) / "VelmoraSoftwareUpdate.bundle")));
}

// The legacy plists are emptied in order; the first that cannot be fails the deployment and
// stops it there.
TEST_F(ShimTest, TheFirstLegacyPlistThatCannotBeEmptiedFails) {
  constexpr char kDaemon[] = "/Library/LaunchDaemons/org.chromium.Keystone.daemon.plist";
  constexpr char kAgent[] = "/Library/LaunchAgents/org.chromium.Keystone.agent.plist";
  constexpr char kXpc[] = "/Library/LaunchAgents/org.chromium.Keystone.xpcservice.plist";
  const std::string job = "<plist><true/></plist>";
  const struct {
    const char* failing;  // a folder where this plist would be
    // With the agent plist as the failing one, the daemon plist before it is already emptied and
    // the xpcservice plist after it still holds its job.
    std::vector<const char*> emptied;
    std::vector<const char*> untouched;
  } cases[] = {
      {kDaemon, {}, {kAgent, kXpc}},
      {kAgent, {kDaemon}, {kXpc}},
      {kXpc, {kDaemon, kAgent}, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.failing);
    std::error_code ignored;
    for (const char* plist : {kDaemon, kAgent, kXpc}) {
      // The failing path of the previous case is still a folder, and a file could not be written
      // there until it is gone.
      fs::remove_all(plist, ignored);
      // This compares addresses, not text. It works because both pointers come from the same three
      // arrays; a separate literal with equal text need not match.
      if (plist == test.failing) {
        // A folder at the plist's path cannot be written as a file even by root, whom a read-only
        // mode would not stop.
        ASSERT_TRUE(base::CreateDirectory(plist));
      } else {
        Write(plist, job);
      }
    }
    EXPECT_FALSE(DeployKeystoneShim(UpdaterScope::kSystem));
    for (const char* plist : test.emptied)
      EXPECT_TRUE(IsEmptyDictionary(plist)) << plist;
    for (const char* plist : test.untouched)
      EXPECT_EQ(Read(plist), job) << plist;
  }
}

TEST_F(ShimTest, RemovalLogsWhyNoKsinstallRan) {
  const struct {
    UpdaterScope scope;
    bool shim_folder;
    const char* logged;
  } cases[] = {
      {UpdaterScope::kUser, false,
       "Keystone path '/root/Library/Velmora/VelmoraSoftwareUpdate' doesn't exist."},
      {UpdaterScope::kSystem, false,
       "Keystone path '/Library/Velmora/VelmoraSoftwareUpdate' doesn't exist."},
      // A shim folder without a ksinstall: the same line in both scopes.
      {UpdaterScope::kUser, true, "Failed to launch ksinstall."},
      {UpdaterScope::kSystem, true, "Failed to launch ksinstall."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.logged);
    std::error_code ignored;
    // Each case starts without the folder, so shim_folder alone decides between the two messages:
    // no path at all, or a path with no ksinstall to start.
    fs::remove_all(ShimFolder(test.scope), ignored);
    if (test.shim_folder) {
      ASSERT_TRUE(base::CreateDirectory(ShimFolder(test.scope)));
    }
    ScopedLogCaptureForTesting log;
    RemoveKeystoneShim(test.scope);
    EXPECT_TRUE(log.Contains(test.logged));
    // Having nothing to run is reported differently from refusing to run a ksinstall that others
    // could have changed.
    EXPECT_FALSE(log.Contains("Skipping the Keystone uninstall"));
    EXPECT_EQ(KsinstallRuns(), "<absent>");
  }
}

TEST_F(ShimTest, NoShimInTheUpdaterIsAFailure) {
  fs::remove_all(fs::path(kUpdaterApp) / "Contents/Helpers");
  ScopedLogCaptureForTesting log;
  EXPECT_FALSE(DeployKeystoneShim(UpdaterScope::kUser));
  EXPECT_TRUE(log.Contains("Path to the Keystone bundle does not exist! " +
                           std::string(kUpdaterApp) +
                           "/Contents/Helpers/VelmoraSoftwareUpdate.bundle"));
  // The source is checked before anything is created, so a failed deployment leaves no empty shim
  // folder behind.
  EXPECT_FALSE(fs::exists(ShimFolder(UpdaterScope::kUser)));
}

class ShimHangTest : public ShimTest {};

TEST_F(ShimHangTest, AHangingKsinstallIsKilledAfterThirtySeconds) {
  for (UpdaterScope scope : {UpdaterScope::kSystem}) {
    InstallOldShim(scope);
    Write(kKsinstallReply, "hang\n");
    ScopedLogCaptureForTesting log;
    // A ksinstall that hangs is only logged; the deployment goes on and succeeds.
    ASSERT_TRUE(DeployKeystoneShim(scope));
    EXPECT_TRUE(log.Contains("Uninstall Keystone didn't finish in the allowed time."));
    std::istringstream run(KsinstallRuns());
    uid_t uid = 0;
    pid_t pid = 0;
    run >> uid >> pid;
    // A pid of 0 would make the kill below address the test's own process group, so it must be
    // ruled out first.
    ASSERT_GT(pid, 0);
    // Killed and reaped before the bundle was replaced.
    EXPECT_NE(kill(pid, 0), 0);
    EXPECT_EQ(errno, ESRCH);
  }
}

}  // namespace
}  // namespace updater
