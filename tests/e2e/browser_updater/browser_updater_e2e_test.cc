// End to end, as root inside the sandbox harness: a Velmora.app laid out under /Applications with
// its framework, its Helpers folder and a signed updater copy; the browser shell run as an ordinary
// user for the per-user updater, and as root with --promote-updater for the privileged helper.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/file_util.h"
#include "platform/mac/bundle/info_plist_writer.h"
#include "platform/mac/security/trust_anchors.h"
#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"
#include "tests/tools/launchctl/launchctl_standin.h"
#include "velmora/product_settings.h"

namespace {

namespace fs = std::filesystem;

// The user and group ids are fixed so that paths and ownership checks can be written as constants.
// EnsureUser puts them into /etc/passwd and /etc/group.
constexpr uid_t kUserId = 4243;
constexpr gid_t kGroupId = 4243;
constexpr char kUserName[] = "velmoraupd";
constexpr char kHome[] = "/home/velmoraupd";

constexpr char kApp[] = "/Applications/Velmora.app";
constexpr char kFramework[] =
    "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework";
// The version folder 129.0.6668.1 has to agree with the KSVersion that LayOut writes and with the
// install folder names the tests look for. Changing one means changing all of them.
constexpr char kUpdaterCopy[] =
    "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Versions/"
    "129.0.6668.1/Helpers/VelmoraUpdater.app";
constexpr char kHelperLabel[] = "com.Velmora.Velmora.UpdaterPrivilegedHelper";
constexpr char kSystemInstall[] = "/Library/Application Support/Velmora/VelmoraUpdater";
constexpr char kTicketStore[] =
    "/Library/Velmora/VelmoraSoftwareUpdate/TicketStore/Keystone.ticketstore";
// The tests take the existence of these socket files as the sign that a service is up, and poll
// for them with WaitFor.
constexpr char kSystemServiceSocket[] =
    "/run/velmora-bootstrap/com.Velmora.VelmoraUpdater.update.system";
constexpr char kHelperSocket[] =
    "/run/velmora-bootstrap/com.Velmora.Velmora.UpdaterPrivilegedHelper";

fs::path UserInstall() {
  return fs::path(kHome) / "Library/Application Support/Velmora/VelmoraUpdater";
}

// The folder carries the uid, here /tmp/velmora-bootstrap-4243. It lies outside the user's home,
// so SetUp has to remove it separately.
fs::path UserServiceSocket() {
  return "/tmp/velmora-bootstrap-" + std::to_string(kUserId) + "/com.Velmora.VelmoraUpdater.update";
}

// A missing or unreadable file gives the same "" as an empty one. A test that must tell them apart
// needs a second check, such as the file's owner or time.
std::string ReadFile(const fs::path& path) {
  return base::ReadFileToString(path).value_or("");
}

// Parent folders are made as needed, and the explicit chmod keeps the umask from changing the
// mode. The file ends up owned by root, the test's own user, so callers chown it when it must be
// the user's. A failed ASSERT returns from this helper alone, and the calling test goes on.
void WriteFile(const fs::path& path, const std::string& content, mode_t mode = 0644) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(base::WriteFile(path, content));
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void CopyProgram(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  ASSERT_EQ(chmod(to.c_str(), 0755), 0);
}

// lstat describes a symbolic link itself, not its target. When the call fails the struct stays
// zeroed: the owner then reads as 0, like root's, and the time as 0, so a check for root needs
// something else to show that the path exists.
struct stat Stat(const fs::path& path) {
  struct stat info = {};
  lstat(path.c_str(), &info);
  return info;
}

// Polls `done` until it holds or `seconds` pass; says what it waited for when it never held.
bool WaitFor(const std::function<bool()>& done, const std::string& what, int seconds = 30) {
  // The steady clock keeps the limit independent of changes to the system time. The condition is
  // tested before the deadline, so it is tried at least once even with a limit of 0.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      // This failure is not fatal: the test is marked as failed but runs on, so the checks after a
      // wait still report.
      ADD_FAILURE() << "waited in vain for " << what;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The pids of this sandbox's processes whose executable `match` accepts.
std::vector<pid_t> Processes(const std::function<bool(const std::string& exe)>& match) {
  std::vector<pid_t> pids;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Process folders in /proc have names made of digits alone; the rest, such as "self" or
    // "meminfo", are passed over. This also keeps std::stoi below from throwing on a name that is
    // no number.
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // A process can end while the listing is read, and some have no readable exe link. The error
    // code form turns that into a skipped entry instead of an exception.
    std::error_code error;
    const std::string exe = fs::read_symlink(entry.path() / "exe", error).string();
    const pid_t pid = std::stoi(name);
    const std::string stat = ReadFile(entry.path() / "stat");
    // The state letter follows the program name, which stands in parentheses and may itself
    // contain ") ". Searching from the end finds the right one: in "42 (a) b) S 1" the last ") "
    // comes just before the S, at state + 2.
    const size_t state = stat.rfind(") ");
    // Zombies are left out because they have already ended and wait to be reaped; counting them
    // could keep EndStrayProcesses waiting. The test's own pid is left out so that it can't kill
    // itself.
    if (!error && pid != getpid() && state != std::string::npos && stat[state + 2] != 'Z' &&
        match(exe)) {
      pids.push_back(pid);
    }
  }
  return pids;
}

// The match is on a part of the path, so it covers the copy in the bundle, the per-user install
// and the system install alike. A script put in the updater's place is not matched, because its
// exe link names the interpreter; tests that start one must end it by pid.
bool IsUpdaterOrHelper(const std::string& exe) {
  return exe.find("VelmoraUpdater") != std::string::npos ||
         exe.find(kHelperLabel) != std::string::npos;
}

// Ends the updater servers and helpers that earlier steps of this sandbox started, by their ids.
void EndStrayProcesses() {
  for (pid_t pid : Processes(IsUpdaterOrHelper))
    kill(pid, SIGKILL);
  // SIGKILL takes effect a little after kill returns. Waiting for an empty list keeps a dying
  // server from writing into folders that SetUp removes next.
  WaitFor([] { return Processes(IsUpdaterOrHelper).empty(); }, "stray servers to end");
}

// The kernel ends each argument with a NUL, so splitting there gives one element per argument:
// "a\0b\0" becomes "a" and "b", with no empty element at the end. Empty arguments in the middle
// are kept.
std::vector<std::string> Arguments(pid_t pid) {
  std::vector<std::string> arguments;
  std::istringstream cmdline(ReadFile("/proc/" + std::to_string(pid) + "/cmdline"));
  for (std::string part; std::getline(cmdline, part, '\0');)
    arguments.push_back(part);
  return arguments;
}

// /proc shows the environment as it was handed over at exec, so this tells what the starting
// process passed on and not what the program set later.
std::vector<std::string> Environment(pid_t pid) {
  std::vector<std::string> environment;
  std::istringstream environ(ReadFile("/proc/" + std::to_string(pid) + "/environ"));
  for (std::string part; std::getline(environ, part, '\0');)
    environment.push_back(part);
  return environment;
}

// The lookup by name keeps later tests from adding the same lines again. The temporary streams
// close at the end of each statement, so both entries are on disk when the function returns.
void EnsureUser() {
  if (getpwnam(kUserName) == nullptr) {
    std::ofstream(std::string("/etc/passwd"), std::ios::app)
        << kUserName << ":x:" << kUserId << ":" << kGroupId << "::" << kHome << ":/bin/sh\n";
    std::ofstream(std::string("/etc/group"), std::ios::app)
        << kUserName << ":x:" << kGroupId << ":\n";
  }
}

// lchown changes a symbolic link itself, such as the framework's Helpers link, and leaves its
// target alone. The iterator does not report the root folder, which is why that is changed first.
void ChownTree(const fs::path& root, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(root.c_str(), uid, gid), 0);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    ASSERT_EQ(lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
}

// A status of -1 remains when waitpid failed; it can't come from a child, whose results start at
// 0.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts argv as `uid` (root for 0) with a small environment and HOME; standard output and error
// go to the given files. Answers the child's pid.
pid_t StartAs(uid_t uid,
              const std::vector<std::string>& argv,
              const fs::path& out,
              const fs::path& err) {
  // The child gets this list instead of the test's own environment. Sanitizer options are passed
  // along so that instrumented programs keep their settings.
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin:/usr/sbin:/sbin",
                                          std::string("HOME=") + (uid == 0 ? "/root" : kHome)};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The files are opened while the child is still root, so an ordinary user's program can write
    // to them through the inherited descriptors whoever owns them. O_TRUNC drops the output of an
    // earlier run.
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in_fd = open("/dev/null", O_RDONLY);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0 || dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
        dup2(err_fd, 2) < 0 || chdir("/") != 0) {
      // The child leaves with _exit so that it doesn't flush copies of the test's buffers or run
      // its exit handlers. The codes tell the stages apart: 126 for redirection or chdir, 125 for
      // changing the user, 127 for a failed exec.
      _exit(126);
    }
    // The order matters: after setuid to an ordinary user the process may no longer change its
    // groups. Dropping the extra groups first keeps root's memberships from reaching the program.
    if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(kGroupId) != 0 || setuid(uid) != 0))
      _exit(125);
    // execve wants arrays that end in a null pointer. The pointers borrow from argv and
    // environment, which stay alive in the child until the new program replaces it.
    std::vector<char*> args;
    std::vector<char*> envp;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : environment)
      envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // execve does not search PATH, so the first argument must be the path of the program.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits for the child before reading its output. The two files are shared by all calls, so runs
// must not overlap; a server that has to live beside a run is started through StartAs with files
// of its own.
RunResult RunAs(uid_t uid, const std::vector<std::string>& argv) {
  const fs::path out = "/tmp/run.out";
  const fs::path err = "/tmp/run.err";
  const pid_t pid = StartAs(uid, argv, out, err);
  RunResult result;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return result;
  // A child ended by a signal is reported the way a shell does it: SIGKILL, number 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

// The values cover a good signature, a wrong team with the right identifier, no signature, and the
// right team with a wrong identifier, so each part of a signature check can fail alone.
enum class Signer { kTeam, kOtherTeam, kNone, kOtherIdentifier };

// The defaults describe a bundle that should be accepted. A test names just the fields it wants to
// differ, so a refusal can be put down to that one change.
struct Layout {
  std::string product_id = "com.Velmora.Velmora";
  bool with_version = true;
  std::string shell = VELMORA_SHELL;
  std::string updater_script = {};  // when set, the updater copy runs this instead of the stand-in
  Signer updater_signer = Signer::kTeam;
  Signer browser_signer = Signer::kTeam;
};

// Each test starts from emptied system folders, lays out a bundle with LayOut, runs the browser's
// real executable in it, and then judges the printed lines, the files, their owners and the
// running processes.
class BrowserUpdaterE2eTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(geteuid(), 0u) << "runs inside the sandbox as root"; }

  void SetUp() override {
    // Old servers must be gone before the folders are removed, or they could write into the new
    // ones and answer this test's browser.
    EndStrayProcesses();
    EnsureUser();
    for (const char* path : {"/Applications", "/Library", "/private", "/root/Library", kHome,
                             "/run/velmora-bootstrap"}) {
      fs::remove_all(path);
    }
    fs::remove_all("/tmp/velmora-bootstrap-" + std::to_string(kUserId));
    // The system's root of the per-user folders, where the helper's temporary copy goes.
    fs::create_directories("/private/var/folders");
    fs::create_directories(kHome);
    ASSERT_EQ(chown(kHome, kUserId, kGroupId), 0);
    ASSERT_EQ(chmod(kHome, 0755), 0);
    fs::create_directories(fs::path(security::kTrustedAnchorsPath).parent_path());
    // The test root certificate goes where the trusted anchors are kept, so signatures made with
    // pki_ lead back to a trusted root.
    WriteFile(security::kTrustedAnchorsPath,
              codesign_testing::CertificatePem(pki_.root.certificate.get()));
    CopyProgram(LAUNCHCTL_STANDIN, "/bin/launchctl");
    ASSERT_TRUE(launchctl_testing::Reset());
  }

  void TearDown() override { EndStrayProcesses(); }

  void Sign(const fs::path& path, const std::string& identifier, Signer signer) {
    if (signer == Signer::kNone)
      return;
    // A wrong team keeps the identifier that was asked for, and a wrong identifier keeps the
    // product's team.
    const codesign_testing::SigningIdentity& identity =
        signer == Signer::kOtherTeam ? pki_.other_team : pki_.team;
    std::string error;
    ASSERT_TRUE(codesign_testing::SignCode(
        path.string(), signer == Signer::kOtherIdentifier ? "com.example.Other" : identifier,
        identity, &error))
        << error;
  }

  // Lays out /Applications/Velmora.app, owned by the test user, as a build ships it.
  void LayOut(const Layout& layout) {
    // Starting from nothing matters when a test lays out the bundle more than once, since files
    // added for an earlier round would otherwise stay in it.
    fs::remove_all(kApp);
    fs::create_directories("/Applications");
    mac::InfoPlistValues info = {{"CFBundleIdentifier", std::string("com.Velmora.Velmora")},
                                 {"CFBundleExecutable", std::string("Velmora")}};
    // An empty product id or a false with_version leaves the key out altogether, which is
    // different from writing an empty value.
    if (!layout.product_id.empty())
      info["KSProductID"] = layout.product_id;
    if (layout.with_version)
      info["KSVersion"] = std::string("129.0.6668.1");
    ASSERT_TRUE(
        mac::WriteInfoPlist(fs::path(kApp) / "Contents/Info.plist", info, mac::PlistFormat::kXml));
    CopyProgram(layout.shell, fs::path(kApp) / "Contents/MacOS/Velmora");
    fs::create_directories(fs::path(kFramework) / "Versions/129.0.6668.1/Resources");
    // The relative target is resolved from the framework's folder, so Helpers leads to
    // Versions/129.0.6668.1/Helpers. That folder is made further down; a link may be created
    // before its target.
    fs::create_symlink("Versions/129.0.6668.1/Helpers", fs::path(kFramework) / "Helpers");

    const fs::path updater = kUpdaterCopy;
    ASSERT_TRUE(
        mac::WriteInfoPlist(updater / "Contents/Info.plist",
                            {{"CFBundleIdentifier", std::string("com.Velmora.VelmoraUpdater")}},
                            mac::PlistFormat::kXml));
    // A script takes the updater's place under the same name and is signed below like the real
    // program, so a test can choose how the install run behaves without failing the signature
    // check first.
    if (layout.updater_script.empty())
      CopyProgram(UPDATER_BINARY, updater / "Contents/MacOS/VelmoraUpdater");
    else
      WriteFile(updater / "Contents/MacOS/VelmoraUpdater", layout.updater_script, 0755);
    CopyProgram(LAUNCHER_BINARY, updater / "Contents/Helpers/launcher");
    const fs::path shim = updater / "Contents/Helpers/VelmoraSoftwareUpdate.bundle";
    ASSERT_TRUE(mac::WriteInfoPlist(
        shim / "Contents/Info.plist",
        {{"CFBundleIdentifier", std::string("com.Velmora.VelmoraSoftwareUpdate")}},
        mac::PlistFormat::kXml));
    CopyProgram(KSADMIN_BINARY, shim / "Contents/Helpers/ksadmin");
    CopyProgram(HELPER_BINARY, fs::path(kApp) / "Contents/Library/LaunchServices" / kHelperLabel);

    // Signing comes after all files are in place and goes from the inside out: the shim, the
    // executable, then the updater bundle around them. Signing an inner part last would change
    // files the outer signature was made over.
    Sign(shim, "com.Velmora.VelmoraSoftwareUpdate", layout.updater_signer);
    Sign(updater / "Contents/MacOS/VelmoraUpdater", "com.Velmora.VelmoraUpdater",
         layout.updater_signer);
    Sign(updater, "com.Velmora.VelmoraUpdater", layout.updater_signer);
    // The browser has a signer of its own, so a test can pair a wrongly signed browser with a good
    // updater copy, or the reverse.
    Sign(fs::path(kApp) / "Contents/MacOS/Velmora", "com.Velmora.Velmora", layout.browser_signer);
    // This comes last because everything above was created by root. The tests then read a change
    // of owner as the promotion's doing.
    ChownTree(kApp, kUserId, kGroupId);
  }

  RunResult RunBrowser(uid_t uid, std::vector<std::string> arguments = {}) {
    // The program's path must come first, because StartAs executes the first argument.
    arguments.insert(arguments.begin(), {std::string(kApp) + "/Contents/MacOS/Velmora", "--v=1"});
    return RunAs(uid, arguments);
  }

  // The framework's updater copy, run as the user: what an earlier install left.
  void InstallForUser() {
    const RunResult run =
        RunAs(kUserId, {std::string(kUpdaterCopy) + "/Contents/MacOS/VelmoraUpdater", "--install"});
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // With exceptions turned off, a missing, empty or broken prefs.json parses to a discarded value,
  // which is no object, so the answer is an empty list.
  std::vector<nlohmann::json> RegisteredApps(const fs::path& install) {
    const nlohmann::json prefs =
        nlohmann::json::parse(ReadFile(install / "prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("apps"))
      return {};
    return prefs["apps"].get<std::vector<nlohmann::json>>();
  }

  // The store holds one JSON document per line. A line that doesn't parse still adds an element,
  // so checks on the number of tickets notice it; a missing store gives an empty list.
  std::vector<nlohmann::json> Tickets() {
    std::vector<nlohmann::json> tickets;
    std::istringstream lines(ReadFile(kTicketStore));
    for (std::string line; std::getline(lines, line);)
      tickets.push_back(nlohmann::json::parse(line, nullptr, false));
    return tickets;
  }

  // The helper is gone once its name is withdrawn, its files are deleted and launchctl was told.
  void WaitForHelperToRemoveItself() {
    // The browser can return before the helper has finished cleaning up, so all the conditions are
    // polled together. The recorded call must have come from uid 0, as the helper runs as root.
    WaitFor(
        [] {
          bool removed = false;
          for (const launchctl_testing::Call& call : launchctl_testing::ReadCalls()) {
            removed |=
                call.args == std::vector<std::string>{"remove", kHelperLabel} && call.uid == 0;
          }
          return removed && !fs::exists(kHelperSocket) &&
                 !fs::exists(fs::path("/Library/LaunchDaemons") /
                             (std::string(kHelperLabel) + ".plist")) &&
                 !fs::exists(fs::path("/Library/PrivilegedHelperTools") / kHelperLabel) &&
                 Processes([](const std::string& exe) {
                   return exe.find(kHelperLabel) != std::string::npos;
                 }).empty();
        },
        "the helper to remove itself");
  }

  // Runs the promotion on `layout` and expects it to fail with `result`, leaving no system updater
  // and no ticket, the browser still the user's, and the helper gone afterwards.
  void ExpectFailedRequest(const Layout& layout, int result) {
    // Several tests share these checks, so the expected result is added to each failure message.
    SCOPED_TRACE(result);
    LayOut(layout);
    const RunResult run = RunBrowser(0, {"--promote-updater"});
    // The closing parenthesis and line end are part of the search text, so an expected -7 is not
    // satisfied by -70.
    EXPECT_NE(
        run.out.find("system updater:       failed (result " + std::to_string(result) + ")\n"),
        std::string::npos)
        << run.out << run.err;
    EXPECT_FALSE(fs::exists(kSystemInstall));
    EXPECT_FALSE(fs::exists(kTicketStore));
    ExpectBrowserStillTheUsers();
    WaitForHelperToRemoveItself();
  }

  // Looks at the bundle's folder and at one file inside it, so a change that touched just the top
  // folder shows as well as one that reached this file.
  void ExpectBrowserStillTheUsers() {
    EXPECT_EQ(Stat(kApp).st_uid, kUserId);
    EXPECT_EQ(Stat(fs::path(kApp) / "Contents/Info.plist").st_uid, kUserId);
  }

  // The test certificates are made for the team id the product expects, which makes pki_.team the
  // accepted signer and pki_.other_team a foreign one.
  const codesign_testing::TestPki& pki_ =
      codesign_testing::SharedTestPki(velmora::settings::kCodeSigningTeamId);
};

using BrowserUpdaterUserTest = BrowserUpdaterE2eTest;
using BrowserUpdaterHelperTest = BrowserUpdaterE2eTest;
using BrowserUpdaterHelperRefusalTest = BrowserUpdaterE2eTest;

// Neither of these two lines contains the other, so finding the first also shows that this run did
// not report an install.
constexpr char kRegistered[] = "updater:              registered as com.Velmora.Velmora\n";
constexpr char kInstalledAndRegistered[] =
    "updater:              installed from the bundle, registered as com.Velmora.Velmora\n";

TEST_F(BrowserUpdaterUserTest, InstallsThePerUserUpdaterWhenNoneAnswersAndRegisters) {
  LayOut({});
  const RunResult first = RunBrowser(kUserId);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find(kInstalledAndRegistered), std::string::npos) << first.out << first.err;
  EXPECT_EQ(fs::read_symlink(UserInstall() / "Current"), "129.0.6668.1");
  const fs::path bundle = UserInstall() / "129.0.6668.1/VelmoraUpdater.app";
  EXPECT_EQ(Stat(bundle / "Contents/Helpers/launcher").st_uid, kUserId);
  // The per-user launcher has no set-user-id bit; the system install's launcher is expected to
  // have 04755 instead.
  EXPECT_EQ(Stat(bundle / "Contents/Helpers/launcher").st_mode & 07777, 0755u);
  const std::vector<nlohmann::json> apps = RegisteredApps(UserInstall());
  ASSERT_EQ(apps.size(), 1u) << ReadFile(UserInstall() / "prefs.json");
  EXPECT_EQ(apps[0]["app_id"], "com.Velmora.Velmora");
  EXPECT_EQ(apps[0]["version"], "129.0.6668.1");
  EXPECT_EQ(apps[0]["existence_checker_path"], kApp);

  // The updater answers now, so the next start registers without installing again.
  const ino_t installed = Stat(bundle).st_ino;
  const RunResult second = RunBrowser(kUserId);
  EXPECT_NE(second.out.find(kRegistered), std::string::npos) << second.out << second.err;
  // An install that replaced the bundle would make a new folder, normally with another inode
  // number, even if its contents were the same.
  EXPECT_EQ(Stat(bundle).st_ino, installed);
}

TEST_F(BrowserUpdaterUserTest, AnsweringUpdaterRegistersWithoutInstalling) {
  LayOut({});
  InstallForUser();
  // The server is started as a child of the test, outside the browser, so that it answers from the
  // first attempt and can be reaped at the end.
  const pid_t server = StartAs(
      kUserId,
      {(UserInstall() / "Current/VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater").string(),
       "--server", "--service=update"},
      "/tmp/server.out", "/tmp/server.err");
  WaitFor([] { return fs::exists(UserServiceSocket()); }, "the user's update service");
  // A copy that would only leave a mark, so any install shows.
  WriteFile(fs::path(kUpdaterCopy) / "Contents/MacOS/VelmoraUpdater",
            "#!/bin/sh\ntouch /tmp/install-ran\n", 0755);

  const RunResult run = RunBrowser(kUserId);
  EXPECT_NE(run.out.find(kRegistered), std::string::npos) << run.out << run.err;
  EXPECT_FALSE(fs::exists("/tmp/install-ran"));
  EXPECT_EQ(RegisteredApps(UserInstall()).size(), 1u);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

TEST_F(BrowserUpdaterUserTest, InstallRunThatNeverEndsGivesMinusOneAfterTheLimit) {
  // The script notes its pid and then uses exec, so sleep takes over that same pid and the file
  // still names the running process.
  LayOut({.shell = VELMORA_TEST_SHELL,
          .updater_script = "#!/bin/sh\necho $$ > /tmp/never.pid\nexec sleep 120\n"});
  const RunResult run = RunBrowser(kUserId);
  // A failed install does not make the browser itself fail: it ends with 0 and reports the trouble
  // in its output.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("not installed (the install from the bundle failed)"), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("Couldn't install the updater. Exit code: -1"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(UserInstall()));
  // The run was left to itself, still going after the browser ended.
  const pid_t never = std::stoi(ReadFile("/tmp/never.pid"));
  const std::string proc = "/proc/" + std::to_string(never);
  const std::string stat = ReadFile(proc + "/stat");
  // Both checks are needed: an empty text means the process is gone, and the state Z means it has
  // ended but was not reaped.
  ASSERT_FALSE(stat.empty());
  EXPECT_NE(stat[stat.rfind(") ") + 2], 'Z');
  kill(never, SIGKILL);
  // The process was started by the browser, so the test can't wait for it with waitpid. Its /proc
  // entry disappears once whoever adopted it has reaped it.
  WaitFor([&] { return access(proc.c_str(), F_OK) != 0; }, "the ended install run to be reaped");
}

TEST_F(BrowserUpdaterUserTest, ActivesMarkerIsRewritten) {
  LayOut({});
  const fs::path actives = fs::path(kHome) / "Library/Velmora/VelmoraSoftwareUpdate/Actives";
  const fs::path marker = actives / "com.Velmora.Velmora";
  WriteFile(marker, "stale");
  // WriteFile made these folders as root. They are handed to the user first, because a folder with
  // another owner is refused, as the second half of the test shows.
  ChownTree(fs::path(kHome) / "Library", kUserId, kGroupId);
  // A time of 1000 seconds after the epoch is far in the past, so any rewrite of the marker shows
  // as a later time. It is set after the write, which would otherwise overwrite it.
  const struct timespec old[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, marker.c_str(), old, 0), 0);

  RunResult run = RunBrowser(kUserId);
  EXPECT_NE(run.out.find("marked active:        yes\n"), std::string::npos) << run.out;
  // A missing marker would read as "" too; the time and owner checks that follow rule that out,
  // since Stat gives 0 for both in that case.
  EXPECT_EQ(ReadFile(marker), "");
  EXPECT_GT(Stat(marker).st_mtim.tv_sec, 1000);
  EXPECT_EQ(Stat(marker).st_uid, kUserId);

  // A folder on the way that is not the user's is refused, and nothing is written into it.
  ASSERT_EQ(chown(actives.c_str(), 0, 0), 0);
  // Mode 0777 leaves the folder writable for the user, so the refusal must come from its owner and
  // not from a failed write.
  ASSERT_EQ(chmod(actives.c_str(), 0777), 0);
  fs::remove(marker);
  run = RunBrowser(kUserId);
  EXPECT_NE(run.out.find("marked active:        no\n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(BrowserUpdaterUserTest, SecondConnectionAttemptStartsTheLauncher) {
  LayOut({});
  InstallForUser();
  ASSERT_FALSE(fs::exists(UserServiceSocket())) << "nobody serves yet";
  const RunResult run = RunBrowser(kUserId);
  EXPECT_NE(run.out.find(kRegistered), std::string::npos) << run.out << run.err;
  // The server that answered was started by the launcher: its arguments and its whole
  // environment are the launcher's.
  const fs::path server_exe =
      UserInstall() / "129.0.6668.1/VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater";
  // The exe link in /proc has symbolic links resolved, so the comparison uses the version folder
  // and not Current.
  const std::vector<pid_t> servers =
      Processes([&](const std::string& exe) { return exe == server_exe.string(); });
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(Arguments(servers[0]),
            (std::vector<std::string>{"VelmoraUpdater", "--server", "--service=update"}));
  // The HOME that StartAs gave the browser is absent, which shows that the server did not inherit
  // the browser's environment.
  EXPECT_EQ(Environment(servers[0]),
            (std::vector<std::string>{"PWD=/", "PATH=/usr/bin:/bin:/usr/sbin:/sbin"}));
  EXPECT_EQ(RegisteredApps(UserInstall()).size(), 1u);
}

TEST_F(BrowserUpdaterHelperTest, RequestInstallsTheSystemUpdaterAndGivesTheBrowserToRoot) {
  LayOut({});
  // A set-user-id file of the caller's must not become set-user-id root.
  const fs::path tool = fs::path(kApp) / "Contents/Resources/tool";
  WriteFile(tool, "#!/bin/sh\n", 0755);
  ASSERT_EQ(chown(tool.c_str(), kUserId, kGroupId), 0);
  // The mode is set after the owner because Linux clears the set-user-id bit of an executable when
  // its owner changes.
  ASSERT_EQ(chmod(tool.c_str(), 04755), 0);

  const RunResult run = RunBrowser(0, {"--promote-updater"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("system updater:       set up\n"), std::string::npos)
      << run.out << run.err;

  const fs::path install = kSystemInstall;
  EXPECT_EQ(fs::read_symlink(install / "Current"), "129.0.6668.1");
  const fs::path bundle = install / "129.0.6668.1/VelmoraUpdater.app";
  EXPECT_EQ(Stat(bundle / "Contents/MacOS/VelmoraUpdater").st_uid, 0u);
  EXPECT_EQ(Stat(bundle / "Contents/Helpers/launcher").st_uid, 0u);
  EXPECT_EQ(Stat(bundle / "Contents/Helpers/launcher").st_mode & 07777, 04755u);

  const std::vector<nlohmann::json> tickets = Tickets();
  ASSERT_EQ(tickets.size(), 1u) << ReadFile(kTicketStore);
  const std::string info_plist = std::string(kApp) + "/Contents/Info.plist";
  // A flat list of strings makes a JSON array, so the comparison fixes the order and number of the
  // arguments as well as their values.
  EXPECT_EQ(tickets[0]["args"], nlohmann::json({"--register",
                                                "--productid",
                                                "com.Velmora.Velmora",
                                                "--tag-key",
                                                "KSChannelID",
                                                "--tag-path",
                                                info_plist,
                                                "--version",
                                                "129.0.6668.1",
                                                "--version-key",
                                                "KSVersion",
                                                "--version-path",
                                                info_plist,
                                                "--brand-path",
                                                "/Library/Velmora/Velmora Brand.plist",
                                                "--brand-key",
                                                "KSBrandID",
                                                "--xcpath",
                                                kApp,
                                                "--system-store"}));
  EXPECT_EQ(tickets[0]["uid"], 0);

  EXPECT_EQ(Stat(kApp).st_uid, 0u);
  EXPECT_EQ(Stat(kApp).st_gid, 0u);
  EXPECT_EQ(Stat(kApp).st_mode & 07777, 0775u);
  // Stat does not follow links, so the owner of the Helpers link itself is checked too.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kApp))
    EXPECT_EQ(Stat(entry.path()).st_uid, 0u) << entry.path();
  // From 04755 the tool has gone to 0755: it now belongs to root but no longer runs as its owner.
  EXPECT_EQ(Stat(tool).st_mode & 07777, 0755u);

  // The helper may still be cleaning up when the browser returns, so the temporary folder is
  // looked at after the helper is gone. is_empty throws if the folder doesn't exist, so the check
  // also needs the folder itself to be there.
  WaitForHelperToRemoveItself();
  EXPECT_TRUE(fs::is_empty("/private/var/folders/user-0/T"))
      << "the temporary copy was not removed";

  // The installed updater works: the set-user-id launcher, run by a user, starts it.
  const RunResult launched = RunAs(kUserId, {(install / "Current/VelmoraUpdater.app/Contents/"
                                                        "Helpers/launcher")
                                                 .string()});
  EXPECT_EQ(launched.status, 0) << launched.err;
  // The launcher can return before the server listens, so the socket is polled. The server is left
  // running for TearDown to end.
  WaitFor([] { return fs::exists(kSystemServiceSocket); }, "the system update service");
}

TEST_F(BrowserUpdaterHelperTest, MissingVersionOrForeignProductGivesMinusSeven) {
  // SetUp does not run between the two requests. The second relies on the first having left no
  // system updater, ticket or helper, which ExpectFailedRequest checks.
  ExpectFailedRequest({.with_version = false}, -7);
  ExpectFailedRequest({.product_id = "com.example.Other"}, -7);
}

TEST_F(BrowserUpdaterHelperTest, CopySignedByAnotherTeamGivesMinusSix) {
  // The browser keeps its good signature, so the request gets past the client check and fails on
  // the updater copy.
  ExpectFailedRequest({.updater_signer = Signer::kOtherTeam}, -6);
}

TEST_F(BrowserUpdaterHelperTest, InstallRunThatExitsThreeGivesThreeAndRunsNoKsadmin) {
  // The script is signed like the real updater, so it does get to run, and its exit status 3 comes
  // back unchanged as the result. The missing ticket store stands for ksadmin not having run.
  ExpectFailedRequest({.updater_script = "#!/bin/sh\necho cannot install\nexit 3\n"}, 3);
}

// The helper already runs (as launchd keeps it); browsers that are not the product's, signed by the
// product's team, are turned away whether or not their blessing worked.
TEST_F(BrowserUpdaterHelperRefusalTest, UnsignedOrWronglySignedClientIsRefused) {
  const Signer kSigners[] = {Signer::kNone, Signer::kOtherTeam, Signer::kOtherIdentifier};
  for (const Signer signer : kSigners) {
    SCOPED_TRACE(static_cast<int>(signer));
    LayOut({.browser_signer = signer});
    // A helper ended by SIGKILL can't remove its socket file. Left in place, it would satisfy the
    // next round's wait before the new helper listens. In the first round there is nothing to
    // remove, which is no error.
    fs::remove("/run/velmora-bootstrap/" + std::string(kHelperLabel));
    const pid_t helper = StartAs(0, {HELPER_BINARY}, "/tmp/helper.out", "/tmp/helper.err");
    WaitFor([] { return fs::exists(kHelperSocket); }, "the helper's service");

    const RunResult run = RunBrowser(0, {"--promote-updater"});
    // The result -10000 stands for the failed connection here, unlike the codes for requests the
    // helper received and turned down.
    EXPECT_NE(run.out.find("system updater:       failed (result -10000)\n"), std::string::npos)
        << run.out << run.err;
    EXPECT_NE(run.err.find("XPC Connection failed: "), std::string::npos) << run.err;
    EXPECT_NE(
        ReadFile("/tmp/helper.err")
            .find("Refused a connection from /Applications/Velmora.app/Contents/MacOS/Velmora"),
        std::string::npos)
        << ReadFile("/tmp/helper.err");
    EXPECT_FALSE(fs::exists(kSystemInstall));
    EXPECT_TRUE(Tickets().empty());
    ExpectBrowserStillTheUsers();
    kill(helper, SIGKILL);
    // Reaps the helper started above. EndStrayProcesses then ends whatever updater or helper the
    // browser's own run brought up, before the bundle is laid out again.
    waitpid(helper, nullptr, 0);
    EndStrayProcesses();
  }
}

TEST_F(BrowserUpdaterHelperRefusalTest, SetUidFileAndOuterHardLinkEndWithNeitherMadeRoots) {
  LayOut({});
  const fs::path tool = fs::path(kApp) / "Contents/Resources/tool";
  WriteFile(tool, "#!/bin/sh\n", 0755);
  const fs::path outside = fs::path(kHome) / "outside";
  WriteFile(outside, "the user's own file");
  for (const fs::path& path : {tool, outside})
    ASSERT_EQ(chown(path.c_str(), kUserId, kGroupId), 0);
  ASSERT_EQ(chmod(tool.c_str(), 04755), 0);
  // A hard link is a second name for the same inode, so giving the name in the bundle to root
  // would also give root the user's file outside it. Such links can't cross devices, so the home
  // folder and /Applications must share one here.
  ASSERT_EQ(link(outside.c_str(), (fs::path(kApp) / "Contents/Resources/linked").c_str()), 0);

  RunResult run = RunBrowser(0, {"--promote-updater"});
  EXPECT_NE(run.out.find("system updater:       failed (result -2)\n"), std::string::npos)
      << run.out << run.err;
  // On its own this tool would be handed over with its bit cleared, as the successful promotion
  // shows. Here the whole request fails, so it must keep both its owner and its mode.
  EXPECT_EQ(Stat(tool).st_uid, kUserId);
  EXPECT_EQ(Stat(tool).st_mode & 07777, 04755u);
  EXPECT_EQ(Stat(outside).st_uid, kUserId);
  ExpectBrowserStillTheUsers();
  WaitForHelperToRemoveItself();

  // Nor is anything on another device inside the bundle given to root.
  fs::remove(fs::path(kApp) / "Contents/Resources/linked");
  const fs::path mounted = fs::path(kApp) / "Contents/Resources/mounted";
  fs::create_directories(mounted);
  // A tmpfs has a device number of its own, which sets its files apart from the rest of the
  // bundle. With the hard link removed, this mount is what is left to cause the failure.
  ASSERT_EQ(mount("tmpfs", mounted.c_str(), "tmpfs", 0, "mode=0755"), 0) << strerror(errno);
  WriteFile(mounted / "file", "x");
  // The owner is changed after mounting, since the new file system hides the folder beneath it.
  // Files owned by the user make a handover to root visible.
  ChownTree(mounted, kUserId, kGroupId);
  run = RunBrowser(0, {"--promote-updater"});
  EXPECT_NE(run.out.find("system updater:       failed (result -2)\n"), std::string::npos)
      << run.out << run.err;
  EXPECT_EQ(Stat(mounted / "file").st_uid, kUserId);
  ExpectBrowserStillTheUsers();
  WaitForHelperToRemoveItself();
  // A folder that is still a mount point can't be removed, so leaving it mounted would break the
  // next SetUp, which deletes /Applications.
  umount(mounted.c_str());
}

}  // namespace
