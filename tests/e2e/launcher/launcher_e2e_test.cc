// End-to-end tests of the launcher, run as root inside the sandbox harness: the system install is
// laid out under /Library as the updater lays it out, signed with the test tooling, the launcher
// installed set-user-id root, and run as an ordinary user made here.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mac/darwin/system_info.h"
#include "platform/mac/security/trust_anchors.h"
#include "tests/e2e/launcher/fake_updater_record.h"
#include "tests/support/wait.h"
#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"
#include "velmora/product_settings.h"

namespace {

namespace fs = std::filesystem;

// The number appears again as text in FolderOwnedByAnotherUserIsRefused ("non-root user 4242
// owns"), so a change here must be made there too.
constexpr uid_t kUserId = 4242;
constexpr gid_t kGroupId = 4242;
constexpr char kUserName[] = "velmorae2e";
// Deliberately different from the home that the HOME test uses, so the path of the started updater
// shows which source the launcher took the home from.
constexpr char kPasswdHome[] = "/home/velmorae2e";
constexpr char kIdentifier[] = "com.Velmora.VelmoraUpdater";

constexpr char kInstallRoot[] = "/Library/Application Support/Velmora";
constexpr char kVersionFolder[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1";
constexpr char kBundle[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app";
// Spelled out in full because the tests compare it literally with /proc/self/exe of the started
// process and with the launcher's error lines. The version folder must stay the same in all these
// paths.
constexpr char kExecutable[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents/"
    "MacOS/VelmoraUpdater";
constexpr char kInstalledLauncher[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents/"
    "Helpers/launcher";
// Has no leading slash: joined to a home with fs::path's `/`, an absolute right-hand side would
// replace the home instead of extending it.
constexpr char kUserRelative[] =
    "Library/Application "
    "Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents/MacOS/"
    "VelmoraUpdater";

// The caller's descriptor limits: a soft limit the system path must raise, a hard limit above the
// table's minimum that it must keep (raising hard limits needs a right root may lack here).
constexpr rlim_t kCallerNofileSoft = 200;
constexpr rlim_t kCallerNofileHard = 12000;

// The stream is a temporary, so it is flushed and closed before chmod runs. The mode is set
// explicitly because the one given at creation is subject to the umask.
void WriteFile(const fs::path& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Reads to the end of the stream without asking for the size, so it also works for /proc files,
// which report size 0. A file that can't be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

// Creates each missing folder of `path` owned by `owner` with mode 0755.
void MakeFolders(const fs::path& path, uid_t owner = 0, gid_t group = 0) {
  fs::path current;
  for (const fs::path& part : path) {
    current /= part;
    // A folder that already exists makes mkdir fail and keeps its owner and mode. For
    // "/home/x/Library" with only /home present, x and Library are made and handed to `owner`,
    // while / and /home stay as they were.
    if (mkdir(current.c_str(), 0755) == 0) {
      ASSERT_EQ(chown(current.c_str(), owner, group), 0);
      // mkdir's mode is cut down by the umask, so it is set again; the launcher's permission
      // checks depend on the exact bits.
      ASSERT_EQ(chmod(current.c_str(), 0755), 0);
    }
  }
}

// Sets the mode after the owner, because Linux clears the set-user-id bit of an executable on
// chown, even for root. In the other order, a launcher copied with 04755 would end up as 0755 and
// take the user path.
void CopyExecutable(const fs::path& from, const fs::path& to, mode_t mode, uid_t owner = 0) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  ASSERT_EQ(chown(to.c_str(), owner, owner == 0 ? 0 : kGroupId), 0);
  ASSERT_EQ(chmod(to.c_str(), mode), 0);
}

// The lookup by name keeps repeated SetUp calls from appending the user twice. The entry is needed
// by the ACL texts, which name the user, and by the launcher's fallback when HOME is missing.
void EnsureUser() {
  if (getpwnam(kUserName) != nullptr) {
    return;
  }
  std::ofstream(std::string("/etc/passwd"), std::ios::app)
      << kUserName << ":x:" << kUserId << ":" << kGroupId << "::" << kPasswdHome << ":/bin/sh\n";
  std::ofstream(std::string("/etc/group"), std::ios::app)
      << kUserName << ":x:" << kGroupId << ":\n";
}

// `err` holds standard output and standard error together. `exit_code` stays -1 when the pipe
// could not be made, and is 128 plus the signal number when a signal ended the process.
struct LaunchResult {
  int exit_code = -1;
  std::string err;
};

// `arguments` leaves out argv[0], which RunLauncher adds. Without `home` the launcher gets no HOME
// variable at all, which is different from an empty one. With `chroot_to` set, `launcher` is a
// path inside that root.
struct LaunchOptions {
  std::vector<std::string> arguments = {};
  std::optional<std::string> home = std::nullopt;
  std::string launcher = kInstalledLauncher;
  std::string chroot_to = {};  // when set, the caller runs under this root
};

// Runs the launcher as the test user, from a caller that has an extra descriptor open, SIGTERM
// ignored, SIGUSR1 blocked, a pending alarm and low descriptor limits.
LaunchResult RunLauncher(const LaunchOptions& options) {
  int err_pipe[2];
  if (pipe(err_pipe) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  // The junk variable and the short PATH are there to be dropped: the tests compare the updater's
  // whole environment with a fixed list.
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LAUNCHER_E2E_JUNK=1"};
  if (options.home) {
    environment.push_back("HOME=" + *options.home);
  }
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  std::vector<std::string> arguments = {"launcher"};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

  const pid_t pid = fork();
  if (pid == 0) {
    // Both streams go into one pipe, so the exact comparison in ExpectFailure and ExpectSpawn also
    // catches stray text on standard output.
    dup2(err_pipe[1], STDERR_FILENO);
    dup2(err_pipe[1], STDOUT_FILENO);
    close(err_pipe[0]);
    // Descriptor 9 is opened without close-on-exec, so it reaches the launcher; the updater's
    // record must not show it. If open already returned 9, duplicating and closing would lose it,
    // hence the test.
    const int extra = open("/etc/passwd", O_RDONLY);
    if (extra >= 0 && extra != 9) {
      dup2(extra, 9);
      close(extra);
    }
    // Ignored signals and the blocked mask both survive execve, so the launcher inherits them and
    // has to reset them for the updater's record to show empty lists.
    signal(SIGTERM, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    const struct rlimit nofile = {kCallerNofileSoft, kCallerNofileHard};
    struct rlimit core;
    getrlimit(RLIMIT_CORE, &core);
    // Lowers the soft limit and passes the hard limit back as it was, so the call needs no extra
    // right.
    core.rlim_cur = 0;
    // chroot needs root, so it comes before the change of user. The chdir moves the working
    // directory inside the new root, which chroot alone doesn't do.
    if (!options.chroot_to.empty() && (chroot(options.chroot_to.c_str()) != 0 || chdir("/") != 0)) {
      _exit(122);
    }
    // The order matters: limits and groups are set while still root, and setuid comes last because
    // the rights for the other calls go with it. Exit codes 120, 121 and 122 mark a failed set-up
    // here, apart from the codes the tests expect of the launcher (69, 71, 72, 78).
    if (setrlimit(RLIMIT_NOFILE, &nofile) != 0 || setrlimit(RLIMIT_CORE, &core) != 0 ||
        setgroups(0, nullptr) != 0 || setgid(kGroupId) != 0 || setuid(kUserId) != 0) {
      _exit(120);
    }
    // A pending alarm survives execve but isn't inherited by a forked child. It also bounds a
    // launcher that hangs, since SIGALRM ends a process by default.
    alarm(600);
    // The pointers refer to the strings of `arguments` and `environment`, which must not change or
    // go out of scope before execve. Both arrays need their closing null pointer.
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    execve(options.launcher.c_str(), argv.data(), envp.data());
    _exit(121);
  }
  // The parent must give up its own write end, or the read loop would never see the end of the
  // pipe.
  close(err_pipe[1]);
  LaunchResult result;
  char buffer[4096];
  ssize_t got;
  // The loop ends when the last holder of the write end closes it. An updater that kept the
  // caller's standard streams would therefore hold up this function until it ended, not just the
  // launcher.
  while ((got = read(err_pipe[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) {
      result.err.append(buffer, static_cast<size_t>(got));
    }
  }
  close(err_pipe[0]);
  int status = 0;
  // Waits after the pipe is drained, so a launcher with much to print can't block on a full pipe
  // while the parent waits for it.
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Waits for the stand-in updater's record; null when it never came.
nlohmann::json WaitForRecord() {
  // Existence is enough to start reading, because the record is renamed into place when complete.
  if (!test_support::WaitUntil("the started updater to write its record",
                               [] { return access(fake_updater::kRecordPath, F_OK) == 0; })) {
    ADD_FAILURE() << "timed out waiting for the record " << fake_updater::kRecordPath;
    return nullptr;
  }
  // With exceptions off, text that isn't valid JSON comes back as a discarded value instead of
  // throwing.
  return nlohmann::json::parse(ReadFile(fake_updater::kRecordPath), nullptr, false);
}

void ReleaseUpdater() {
  std::ofstream(std::string(fake_updater::kReleasePath)) << "";
}

// A set, because the order in which /proc/self/fd is listed isn't fixed.
std::set<int> DescriptorNumbers(const nlohmann::json& record) {
  std::set<int> numbers;
  for (const auto& descriptor : record["descriptors"]) {
    numbers.insert(descriptor["fd"].get<int>());
  }
  return numbers;
}

// The pointer leads into `record` and is valid as long as that object lives unchanged; null when
// the descriptor wasn't open.
const nlohmann::json* Descriptor(const nlohmann::json& record, int fd) {
  for (const auto& descriptor : record["descriptors"]) {
    if (descriptor["fd"] == fd) {
      return &descriptor;
    }
  }
  return nullptr;
}

// Every test starts from a freshly signed, valid install and then spoils one thing or changes the
// call. ExpectFailure and ExpectSpawn do the run and the checks common to each outcome.
class LauncherE2eTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(geteuid(), 0u) << "runs inside the sandbox harness as root";
  }

  void SetUp() override {
    EnsureUser();
    // Deletes the whole /Library tree, which is why this must run inside the sandbox. It also
    // undoes the modes, owners and links that an earlier test changed.
    fs::remove_all("/Library");
    // Clears the release file along with the record; a leftover one would let the next updater
    // exit before the test could see it running.
    fs::remove_all(fake_updater::kRecordFolder);
    fs::remove(darwin::kKernelReleaseOverridePath);
    ASSERT_EQ(mkdir(fake_updater::kRecordFolder, 0777), 0);
    // mkdir's mode is subject to the umask, so the mode is set again. The folder must be open to
    // everyone because the updater runs as root in some tests and as the test user in others.
    ASSERT_EQ(chmod(fake_updater::kRecordFolder, 01777), 0);
    MakeFolders(fs::path(security::kTrustedAnchorsPath).parent_path());
    WriteFile(security::kTrustedAnchorsPath,
              codesign_testing::CertificatePem(pki_->root.certificate.get()), 0644);
    InstallSystemUpdater();
  }

  // Runs after a failed assertion too, so a started updater doesn't sit out its 600 seconds.
  void TearDown() override { ReleaseUpdater(); }

  // Lays out the versioned install as the updater's set-up does, launcher set-user-id root.
  void InstallSystemUpdater() {
    const fs::path bundle = kBundle;
    MakeFolders(bundle / "Contents/MacOS");
    MakeFolders(bundle / "Contents/Helpers");
    WriteFile(bundle / "Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>\n", 0644);
    CopyExecutable(FAKE_UPDATER_BINARY, kExecutable, 0755);
    // The leading 4 is the set-user-id bit: started by the ordinary user, the launcher runs with
    // root's effective id. The user tests take the bit away to reach the other path.
    CopyExecutable(LAUNCHER_BINARY, kInstalledLauncher, 04755);
    // Signing comes last, once all files are in place, because a later change to signed content
    // breaks the verification.
    Sign(pki_->team, pki_->team);
  }

  // Takes separate identities so that a test can make one of the two verifications fail alone.
  // Tests call it again to replace the signatures that SetUp made.
  void Sign(const codesign_testing::SigningIdentity& executable,
            const codesign_testing::SigningIdentity& bundle) {
    std::string error;
    ASSERT_TRUE(codesign_testing::SignCode(kExecutable, kIdentifier, executable, &error)) << error;
    ASSERT_TRUE(codesign_testing::SignCode(kBundle, kIdentifier, bundle, &error)) << error;
  }

  // Compares the output exactly, so a second message or a sanitizer report fails the test too. It
  // needs a record folder without a record, so it can't follow a successful start in the same test
  // unless the record is removed.
  void ExpectFailure(const LaunchOptions& options, int exit_code, const std::string& line) {
    const LaunchResult result = RunLauncher(options);
    EXPECT_EQ(result.exit_code, exit_code) << result.err;
    EXPECT_EQ(result.err, "launcher: " + line + "\n");
    EXPECT_NE(access(fake_updater::kRecordPath, F_OK), 0) << "nothing may be started";
  }

  // Runs the launcher, expects it to end with 0 while the updater still runs, and answers the
  // record.
  nlohmann::json ExpectSpawn(const LaunchOptions& options) {
    const LaunchResult result = RunLauncher(options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    nlohmann::json record = WaitForRecord();
    EXPECT_FALSE(record.is_null()) << "the updater did not start";
    if (!record.is_null()) {
      // The launcher has ended while the updater still waits for its release: it did not wait.
      const std::string stat =
          ReadFile("/proc/" + std::to_string(record["pid"].get<int>()) + "/stat");
      // The process state is the letter after the command name, which stands in parentheses and
      // may itself contain ") "; searching from the end finds the right place. In "812
      // (VelmoraUpdater) S 1" that letter is S. Z would be a process that has already ended, and
      // an empty text means it is gone.
      const size_t state = stat.rfind(") ");
      EXPECT_TRUE(state != std::string::npos && stat[state + 2] != 'Z') << stat;
    }
    return record;
  }

  const codesign_testing::TestPki* const pki_ =
      &codesign_testing::SharedTestPki(velmora::settings::kCodeSigningTeamId);
};

using LauncherSystemTest = LauncherE2eTest;
using LauncherModesTest = LauncherE2eTest;
using LauncherChecksTest = LauncherE2eTest;
using LauncherSigningTest = LauncherE2eTest;
using LauncherUserTest = LauncherE2eTest;

TEST_F(LauncherSystemTest, StartsTheSystemUpdaterDetachedAndClean) {
  const nlohmann::json record = ExpectSpawn({});
  ASSERT_FALSE(record.is_null());
  // No arguments were given, so this is the default choice of switches.
  EXPECT_EQ(record["argv"],
            nlohmann::json({"VelmoraUpdater", "--server", "--service=update", "--system"}));
  EXPECT_EQ(record["exe"], kExecutable);
  EXPECT_EQ(record["env"], nlohmann::json({"PWD=/", "PATH=/usr/bin:/bin:/usr/sbin:/sbin"}));
  EXPECT_EQ(record["cwd"], "/");
  EXPECT_EQ(record["umask"], 022);
  EXPECT_EQ(record["ruid"], 0);
  EXPECT_EQ(record["euid"], 0);
  EXPECT_EQ(record["rgid"], 0);
  EXPECT_EQ(record["egid"], 0);
  // Its own session and process group, so ending the caller does not end it.
  EXPECT_EQ(record["sid"], record["pid"]);
  EXPECT_EQ(record["pgid"], record["pid"]);
  // The session must also differ from the test's own, which the caller shares.
  EXPECT_NE(record["sid"].get<pid_t>(), getsid(0));
  EXPECT_EQ(record["blocked"], nlohmann::json::array());
  EXPECT_EQ(record["ignored"], nlohmann::json::array());

  // Shows that descriptor 9 of the caller was closed.
  EXPECT_EQ(DescriptorNumbers(record), (std::set<int>{0, 1, 2}));
  struct stat null_device;
  ASSERT_EQ(stat("/dev/null", &null_device), 0);
  const nlohmann::json* in = Descriptor(record, 0);
  const nlohmann::json* out = Descriptor(record, 1);
  const nlohmann::json* err = Descriptor(record, 2);
  ASSERT_TRUE(in && out && err);
  for (const nlohmann::json* stream : {in, out, err}) {
    EXPECT_EQ((*stream)["target"], "/dev/null");
    // The device number confirms that the stream is the null device itself and not just something
    // of that name.
    EXPECT_EQ((*stream)["rdev"], static_cast<uint64_t>(null_device.st_rdev));
  }
  EXPECT_EQ((*in)["access"], O_RDONLY);
  EXPECT_EQ((*out)["access"], O_WRONLY);
  EXPECT_EQ((*err)["access"], O_WRONLY);

  // The resource table raised the caller's soft limit and kept what was already above its minimums.
  EXPECT_EQ(record["nofile"], nlohmann::json({256, kCallerNofileHard}));
  EXPECT_EQ(record["core"][0], 0);
  // 8388608 is 8 MiB. "unlimited" is tested first because reading a number from a string value
  // would throw.
  EXPECT_TRUE(record["stack"][0] == "unlimited" || record["stack"][0].get<uint64_t>() >= 8388608u);
}

TEST_F(LauncherModesTest, FirstArgumentChoosesTheSwitches) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> expected;
  };
  // The last two cases put "--internal" second, where it has no effect: after "--test" the test
  // switches stay, and after an unknown word the default ones do.
  const Case kCases[] = {
      {{"--test"}, {"VelmoraUpdater", "--test", "--service=update", "--system"}},
      {{"--internal"}, {"VelmoraUpdater", "--server", "--service=update-internal", "--system"}},
      {{"--test", "--internal"}, {"VelmoraUpdater", "--test", "--service=update", "--system"}},
      {{"--other", "--internal"}, {"VelmoraUpdater", "--server", "--service=update", "--system"}},
  };
  for (const Case& c : kCases) {
    // Both files of the previous round must go: the old record would satisfy WaitForRecord at
    // once, and the old release would let the new updater exit early.
    fs::remove(fake_updater::kRecordPath);
    fs::remove(fake_updater::kReleasePath);
    const nlohmann::json record = ExpectSpawn({.arguments = c.arguments});
    EXPECT_EQ(record["argv"], nlohmann::json(c.expected)) << c.arguments[0];
    ReleaseUpdater();
  }
}

TEST_F(LauncherChecksTest, GroupWritableFolderStopsBeforeAnySignatureCheck) {
  // With both signatures gone, a signature check made first would end with 78. Getting 72 for the
  // folder shows that the permissions are looked at before.
  fs::remove_all(fs::path(kBundle) / "Contents/_CodeSignature");
  fs::remove(std::string(kExecutable) + ".codesign");
  // This folder lies above the product's own, so the test also shows that the check covers parent
  // folders.
  ASSERT_EQ(chmod("/Library/Application Support", 0775), 0);
  ExpectFailure({}, 72, "loose permissions (0775) on /Library/Application Support");
}

TEST_F(LauncherChecksTest, WorldWritableExecutableIsRefused) {
  // 0757 gives write to others but not to the group, so this bit is tested apart from the group's.
  ASSERT_EQ(chmod(kExecutable, 0757), 0);
  ExpectFailure({}, 72, std::string("loose permissions (0757) on ") + kExecutable);
}

TEST_F(LauncherChecksTest, SymbolicLinkOnThePathIsRefused) {
  const std::string real = std::string(kVersionFolder) + ".real";
  // The link leads to the same valid, signed files, so the link itself is the only reason to
  // refuse.
  fs::rename(kVersionFolder, real);
  fs::create_symlink(real, kVersionFolder);
  ExpectFailure({}, 72, std::string(kVersionFolder) + " is a symlink");
}

TEST_F(LauncherChecksTest, FolderOwnedByAnotherUserIsRefused) {
  // The mode stays 0755, leaving the owner as the sole fault. It ends with 78, where loose mode
  // bits and links end with 72.
  ASSERT_EQ(chown(kInstallRoot, kUserId, kGroupId), 0);
  ExpectFailure({}, 78, std::string("non-root user 4242 owns ") + kInstallRoot);
}

TEST_F(LauncherChecksTest, AclEntryGrantingWriteIsRefusedUnlessForRoot) {
  // The cases share one started sandbox, so the accepted one stands last: its record would break
  // the "nothing may be started" check of a refusal after it.
  const std::string folder = std::string(kInstallRoot) + "/VelmoraUpdater";
  struct Case {
    const char* name;
    acl_type_t type;
    std::string who;
    bool refused;
  } cases[] = {
      {"access entry of a user", ACL_TYPE_ACCESS, kUserName, true},
      {"entry only children inherit", ACL_TYPE_DEFAULT, kUserName, true},
      {"access entry of root", ACL_TYPE_ACCESS, "root", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only this case's entry: a plain access ACL, no default one, then the entry.
    ASSERT_EQ(acl_delete_def_file(folder.c_str()), 0) << strerror(errno);
    const std::string plain = "u::rwx,g::r-x,o::r-x";
    // The mask keeps the mode at 0755, so only the entry itself grants the write.
    const std::string entry = "u::rwx,u:" + c.who + ":rwx,g::r-x,m::r-x,o::r-x";
    // The first step wipes a named entry left by the previous case. In the default-ACL case the
    // second step leaves the access ACL plain.
    const std::pair<acl_type_t, std::string> steps[] = {{ACL_TYPE_ACCESS, plain}, {c.type, entry}};
    for (const auto& [type, text] : steps) {
      acl_t acl = acl_from_text(text.c_str());
      ASSERT_NE(acl, nullptr);
      ASSERT_EQ(acl_set_file(folder.c_str(), type, acl), 0) << strerror(errno);
      acl_free(acl);
    }
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Makes sure the mode bits look harmless, so the refusal can come from the ACL alone.
    ASSERT_EQ(info.st_mode & 07777, 0755u);
    if (c.refused) {
      ExpectFailure({}, 78, "loose permissions (extended ACL) on " + folder);
    } else {
      ExpectSpawn({});
    }
  }
}

// Copies the launcher with the libraries it loads into `jail`, set-user-id root, with a /proc.
void BuildJail(const fs::path& jail) {
  MakeFolders(jail / "proc");
  CopyExecutable(LAUNCHER_BINARY, jail / "launcher", 04755);
  // The single quotes keep a binary path with spaces in one piece for the shell.
  FILE* ldd = popen((std::string("ldd '") + LAUNCHER_BINARY + "'").c_str(), "r");
  ASSERT_NE(ldd, nullptr);
  char line[1024];
  while (fgets(line, sizeof(line), ldd) != nullptr) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      // In a line such as "libx.so => /lib/libx.so (0x7f00)" only the middle word starts with a
      // slash. This also picks up the dynamic loader, which is listed by its path, and skips
      // libraries that have no file.
      if (word.front() == '/' && fs::exists(word)) {
        // relative_path drops the leading slash; without that, joining would discard `jail` and
        // name the real library. "/lib/libx.so" becomes "<jail>/lib/libx.so".
        MakeFolders((jail / fs::path(word).relative_path()).parent_path());
        fs::copy_file(word, jail / fs::path(word).relative_path(),
                      fs::copy_options::overwrite_existing);
      }
    }
  }
  pclose(ldd);
  ASSERT_EQ(mount("proc", (jail / "proc").c_str(), "proc", 0, nullptr), 0) << strerror(errno);
}

TEST_F(LauncherChecksTest, RunningUnderAnotherRootIsRefused) {
  const fs::path jail = "/var/tmp/launcher-jail";
  BuildJail(jail);
  const LaunchResult result = RunLauncher({.launcher = "/launcher", .chroot_to = jail.string()});
  // Unmounted before the expectations, so the mount is gone whatever the result.
  umount((jail / "proc").c_str());
  EXPECT_EQ(result.exit_code, 78) << result.err;
  // rfind with position 0 can match at the start alone, which makes it a prefix test; the rest of
  // the line is left open.
  EXPECT_EQ(result.err.rfind("launcher: chrooted: ", 0), 0u) << result.err;
}

TEST_F(LauncherChecksTest, TooOldReleaseIsRefused) {
  MakeFolders(fs::path(darwin::kKernelReleaseOverridePath).parent_path());
  // Darwin 15 belongs to macOS 10.11 and Darwin 16 to 10.12, so 15.6.0 is just below the limit.
  // Mode 0644 is what makes the override count.
  WriteFile(darwin::kKernelReleaseOverridePath, "15.6.0\n", 0644);
  ExpectFailure({}, 69, "launcher requires macOS 10.12 or later");
  // An override that others could have written is not believed: the supported default holds.
  ASSERT_EQ(chmod(darwin::kKernelReleaseOverridePath, 0646), 0);
  ExpectSpawn({});
}

TEST_F(LauncherSigningTest, TamperedExecutableFailsItsVerification) {
  // One added byte after signing is enough. The code -67061 differs from the -67050 that the tests
  // below get for a wrong signer.
  std::ofstream(kExecutable, std::ios::app | std::ios::binary) << '\0';
  ExpectFailure({}, 78, "subprocess verification failed: -67061");
}

TEST_F(LauncherSigningTest, BundleOfAnotherTeamFailsItsVerification) {
  // The executable keeps its good signature, so the launcher gets past that verification and
  // reports the bundle.
  Sign(pki_->team, pki_->other_team);
  ExpectFailure({}, 78, "bundle verification failed: -67050");
}

TEST_F(LauncherSigningTest, MissingMarkerOrUntrustedRootFails) {
  Sign(pki_->no_intermediate_marker, pki_->team);
  ExpectFailure({}, 78, "subprocess verification failed: -67050");
  // Both signatures are bad here, and the executable's is the one reported, as it is verified
  // first.
  Sign(pki_->untrusted, pki_->untrusted);
  ExpectFailure({}, 78, "subprocess verification failed: -67050");
}

TEST_F(LauncherSigningTest, AnchorsFileWritableByOthersIsNotTrusted) {
  ASSERT_EQ(chmod(security::kTrustedAnchorsPath, 0666), 0);
  ExpectFailure({}, 78, "subprocess verification failed: -67050");
  // Restores the mode so that the second refusal can come from the owner alone.
  ASSERT_EQ(chmod(security::kTrustedAnchorsPath, 0644), 0);
  ASSERT_EQ(chown(security::kTrustedAnchorsPath, kUserId, kGroupId), 0);
  ExpectFailure({}, 78, "subprocess verification failed: -67050");
}

TEST_F(LauncherUserTest, WithoutSetUserIdStartsTheUsersOwnUpdaterUnchecked) {
  ASSERT_EQ(chmod(kInstalledLauncher, 0755), 0);
  // The user's install: owned by the user, group-writable and unsigned; nothing of it is checked.
  const fs::path home = "/home/velmorae2e-from-env";
  const fs::path executable = home / kUserRelative;
  MakeFolders(executable.parent_path(), kUserId, kGroupId);
  CopyExecutable(FAKE_UPDATER_BINARY, executable, 0775, kUserId);
  // The same mode on a folder of the system install is refused with 72.
  ASSERT_EQ(chmod((home / "Library").c_str(), 0775), 0);

  const nlohmann::json record = ExpectSpawn({.arguments = {"--internal"}, .home = home.string()});
  ASSERT_FALSE(record.is_null());
  // "--system" is missing on this path, although the first argument chooses the other switches in
  // the same way.
  EXPECT_EQ(record["argv"],
            nlohmann::json({"VelmoraUpdater", "--server", "--service=update-internal"}));
  EXPECT_EQ(record["exe"], executable.string());
  EXPECT_EQ(record["ruid"], kUserId);
  EXPECT_EQ(record["euid"], kUserId);
  EXPECT_EQ(record["env"], nlohmann::json({"PWD=/", "PATH=/usr/bin:/bin:/usr/sbin:/sbin"}));
  EXPECT_EQ(record["cwd"], "/");
  EXPECT_EQ(record["sid"], record["pid"]);
  EXPECT_EQ(DescriptorNumbers(record), (std::set<int>{0, 1, 2}));
  // No hardening on this path: the caller's limits stay.
  EXPECT_EQ(record["nofile"], nlohmann::json({kCallerNofileSoft, kCallerNofileHard}));
}

TEST_F(LauncherUserTest, WithoutHomeUsesThePasswordDatabase) {
  ASSERT_EQ(chmod(kInstalledLauncher, 0755), 0);
  const fs::path executable = fs::path(kPasswdHome) / kUserRelative;
  MakeFolders(executable.parent_path(), kUserId, kGroupId);
  CopyExecutable(FAKE_UPDATER_BINARY, executable, 0755, kUserId);
  // No home is given, so HOME is absent and the launcher must find kPasswdHome through the user's
  // entry in /etc/passwd.
  const nlohmann::json record = ExpectSpawn({.arguments = {"--test"}});
  ASSERT_FALSE(record.is_null());
  EXPECT_EQ(record["exe"], executable.string());
  EXPECT_EQ(record["argv"], nlohmann::json({"VelmoraUpdater", "--test", "--service=update"}));
}

TEST_F(LauncherUserTest, TooLongHomeIsRefused) {
  ASSERT_EQ(chmod(kInstalledLauncher, 0755), 0);
  const LaunchResult result = RunLauncher({.home = std::string(1024, 'h')});
  EXPECT_EQ(result.exit_code, 71);
  EXPECT_EQ(result.err.rfind("launcher: path to homedir is too long: ", 0), 0u) << result.err;
  // 1001 characters pass the check of the home itself, but a slash and the 112 characters of
  // kUserRelative bring the executable's path to 1114, which is refused with its own message.
  const LaunchResult longer = RunLauncher({.home = "/" + std::string(1000, 'h')});
  EXPECT_EQ(longer.exit_code, 71);
  EXPECT_EQ(longer.err.rfind("launcher: path to updater executable is too long: ", 0), 0u)
      << longer.err;
}

}  // namespace
