// The launcher's start paths over a scripted operating system: every step's failure with its exit
// status and message, the order of the checks, and what reaches the spawn.
#include "chrome/updater/launcher/launcher.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/darwin/proc_info.h"
#include "platform/mac/security/trust_anchors.h"
#include "tests/support/wait.h"
#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"
#include "velmora/product_settings.h"

namespace updater::launcher {
namespace {

namespace fs = std::filesystem;
using darwin::ResourceLimit;

// One entry of the scripted ACL. By default it allows, with no rights set, and each flag makes the
// matching accessor fail. Tests fill it by position or by designated names, so the order tag, who,
// mask must stay.
struct FakeAclEntry {
  darwin::acl_tag_t tag = darwin::kAclExtendedAllow;
  darwin::uuid_t who = {};
  darwin::acl_permset_mask_t mask = 0;
  bool fail_tag = false;
  bool fail_qualifier = false;
  bool fail_perms = false;
};

// Everything the scripted calls answer; each test changes what its case needs.
struct World {
  // LauncherMain takes the system path for 0 and the user path for 501.
  uid_t euid = 0;
  // An empty optional stands for an unset HOME, and the launcher then turns to passwd_home. With
  // both empty it exits with 71.
  std::optional<std::string> home;
  std::optional<std::string> passwd_home;
  bool fail_pidinfo = false;
  bool chrooted = false;
  bool fail_setuid = false;
  bool fail_setgid = false;
  bool fail_uname = false;
  std::string release = "23.6.0";
  std::string fail_sysctl;
  // -1 matches no resource number, so by default neither limit call fails.
  int fail_getrlimit = -1;
  int fail_setrlimit = -1;
  // The scripted setrlimit writes here and getrlimit reads it back, so after a run the map holds
  // the limits the updater would inherit. A resource without an entry answers 10/20.
  std::map<int, ResourceLimit> limits;
  darwin::kern_return_t mod_refs_result = darwin::KERN_SUCCESS;
  darwin::kern_return_t parent_result = darwin::KERN_SUCCESS;
  bool fail_initgroups = false;
  bool fail_uuid = false;
  // Paths in the order lstat was asked for them, including one that is made to fail.
  std::vector<std::string> stat_calls;
  std::string fail_stat_at;
  std::map<std::string, struct stat> stats;
  // The one path that has an ACL; for other paths the lookup reports ENOENT.
  std::string acl_path;
  int acl_errno = 0;
  std::vector<FakeAclEntry> acl_entries;
  // The reading position belongs to the world because the ACL handle is the world's own address
  // and carries no cursor.
  size_t acl_next = 0;
  std::string code_root;  // where the system bundle really lies
  bool fail_code_create_at_bundle = false;
  bool fail_chdir = false;
  // posix_spawn returns its error number directly, so this is 0 or an errno value and not -1.
  int spawn_result = 0;
  int spawn_calls = 0;
  std::string spawn_path;
  std::vector<std::string> spawn_argv;
  std::vector<std::string> spawn_env;
};

// The scripted calls capture nothing and find the current test's state through this pointer. SetUp
// points it at the fixture's world before installing the calls, and they must not run while it is
// null.
World* world = nullptr;

// This passes the path checks: it is not a symlink, user 0 owns it, and mode 0755 gives neither
// group nor others a write bit. It is the answer for paths a test does not mention, so a case has
// to describe just the one path it spoils.
struct stat DirectoryOwnedByRoot() {
  struct stat info = {};
  info.st_mode = S_IFDIR | 0755;
  info.st_uid = 0;
  return info;
}

// The table starts as a copy of the real one, so a call not replaced below still reaches the real
// implementation. The replacements keep each call's own error convention, either -1 or null with
// errno set or an error number as the result, because the launcher prints those errors.
LauncherOs ScriptedOs() {
  LauncherOs os = RealLauncherOs();
  os.geteuid = [] { return world->euid; };
  // Names other than HOME read as unset, whatever the environment of the test process holds.
  os.getenv = [](const char* name) -> const char* {
    return std::strcmp(name, "HOME") == 0 && world->home ? world->home->c_str() : nullptr;
  };
  os.getpwuid = [](uid_t) -> struct passwd* {
    // The entry is static because the caller gets a pointer to it, as with the real call. Its
    // pw_dir points into the world's string and holds until that string changes.
    static struct passwd entry;
    if (!world->passwd_home) {
      return nullptr;
    }
    entry = {};
    entry.pw_dir = const_cast<char*>(world->passwd_home->c_str());
    return &entry;
  };
  // Success is the number of bytes filled in and failure is 0, so the full size has to be returned
  // for the answer to count.
  os.proc_pidinfo = [](int, int, uint64_t, void* buffer, int size) {
    if (world->fail_pidinfo) {
      errno = ESRCH;
      return 0;
    }
    auto* info = static_cast<darwin::proc_vnodepathinfo*>(buffer);
    // The root directory field has a vnode type just when the process runs under a changed root,
    // so a directory here means chrooted and no type means not.
    info->pvi_rdir.vip_vi.vi_type = world->chrooted ? darwin::kVnodeDirectory : darwin::kVnodeNone;
    return size;
  };
  // The comma expression sets errno and then yields -1. The ids of the test process are left alone
  // in both outcomes.
  os.setuid = [](uid_t) { return world->fail_setuid ? (errno = EPERM, -1) : 0; };
  os.setgid = [](gid_t) { return world->fail_setgid ? (errno = EPERM, -1) : 0; };
  os.uname = [](struct utsname* name) {
    if (world->fail_uname) {
      errno = EFAULT;
      return -1;
    }
    // Clearing the structure and copying at most one byte less than the field keeps the release
    // string terminated.
    std::memset(name, 0, sizeof(*name));
    std::strncpy(name->release, world->release.c_str(), sizeof(name->release) - 1);
    return 0;
  };
  os.sysctlbyname = [](const char* name, void* value, size_t* length, const void*, size_t) {
    if (world->fail_sysctl == name) {
      errno = ENOENT;
      return -1;
    }
    // These two answers are the minimums for the process limit: from the default 10/20 it rises to
    // 2000 soft and 4000 hard.
    const int32_t answer = std::strcmp(name, "kern.maxproc") == 0 ? 4000 : 2000;
    std::memcpy(value, &answer, sizeof(answer));
    *length = sizeof(answer);
    return 0;
  };
  os.getrlimit = [](int resource, ResourceLimit* limit) {
    if (resource == world->fail_getrlimit) {
      errno = EINVAL;
      return -1;
    }
    auto it = world->limits.find(resource);
    *limit = it != world->limits.end() ? it->second : ResourceLimit{10, 20};
    return 0;
  };
  os.setrlimit = [](int resource, const ResourceLimit* limit) {
    if (resource == world->fail_setrlimit) {
      errno = EPERM;
      return -1;
    }
    world->limits[resource] = *limit;
    return 0;
  };
  os.mach_port_mod_refs = [](darwin::mach_port_t task, darwin::mach_port_t name, int right,
                             int delta) {
    // The underlying call is made even when a failure is scripted; the scripted result just
    // replaces its answer.
    const darwin::kern_return_t result = darwin::mach_port_mod_refs(task, name, right, delta);
    return world->mod_refs_result != darwin::KERN_SUCCESS ? world->mod_refs_result : result;
  };
  // Answers the port itself, so the port asked about is the top, adding the answer's reference.
  os.bootstrap_parent = [](darwin::mach_port_t port, darwin::mach_port_t* parent) {
    if (world->parent_result != darwin::KERN_SUCCESS) {
      return world->parent_result;
    }
    darwin::mach_port_mod_refs(darwin::mach_task_self(), port, darwin::MACH_PORT_RIGHT_SEND, 1);
    *parent = port;
    return darwin::KERN_SUCCESS;
  };
  os.initgroups = [](const char*, gid_t) {
    return world->fail_initgroups ? (errno = EPERM, -1) : 0;
  };
  // The membership call returns its error number instead of setting errno. UuidForUserId is also
  // what the tests use for ACL holders, so an entry made for user 0 compares equal to the UUID
  // given out here.
  os.mbr_uid_to_uuid = [](uid_t uid, darwin::uuid_t& uu) {
    if (world->fail_uuid) {
      return ENOENT;
    }
    uu = darwin::UuidForUserId(uid);
    return 0;
  };
  os.lstat = [](const char* path, struct stat* info) {
    world->stat_calls.push_back(path);
    if (world->fail_stat_at == path) {
      errno = ENOENT;
      return -1;
    }
    auto it = world->stats.find(path);
    *info = it != world->stats.end() ? it->second : DirectoryOwnedByRoot();
    return 0;
  };
  os.acl_get_link_np = [](const char* path, darwin::acl_type_t) -> darwin::acl_t {
    // ENOENT is how a path without an ACL is reported, and the launcher goes on after it. Another
    // error, such as the EIO of the acl_unreadable case, ends it with 71.
    if (world->acl_path != path) {
      errno = ENOENT;
      return nullptr;
    }
    if (world->acl_errno != 0) {
      errno = world->acl_errno;
      return nullptr;
    }
    world->acl_next = 0;
    // The world's address serves as the ACL handle: it is not null, and acl_free can tell it from
    // a qualifier.
    return reinterpret_cast<darwin::acl_t>(world);
  };
  // The first-entry id rewinds and another id moves on. After the last entry the answer is -1 with
  // EINVAL, so two entries give 0, 0, -1. The handles point into acl_entries, which must not be
  // resized while they are in use.
  os.acl_get_entry = [](darwin::acl_t, int id, darwin::acl_entry_t* entry) {
    if (id == darwin::kAclFirstEntry) {
      world->acl_next = 0;
    }
    if (world->acl_next >= world->acl_entries.size()) {
      errno = EINVAL;
      return -1;
    }
    *entry = reinterpret_cast<darwin::acl_entry_t>(&world->acl_entries[world->acl_next++]);
    return 0;
  };
  os.acl_get_tag_type = [](darwin::acl_entry_t entry, darwin::acl_tag_t* tag) {
    auto* fake = reinterpret_cast<FakeAclEntry*>(entry);
    if (fake->fail_tag) {
      errno = EINVAL;
      return -1;
    }
    *tag = fake->tag;
    return 0;
  };
  os.acl_get_qualifier = [](darwin::acl_entry_t entry) -> void* {
    auto* fake = reinterpret_cast<FakeAclEntry*>(entry);
    if (fake->fail_qualifier) {
      errno = EINVAL;
      return nullptr;
    }
    // The caller owns the qualifier and gives it back through acl_free, hence a heap copy and not
    // a pointer into the entry.
    return new darwin::uuid_t(fake->who);
  };
  os.acl_get_permset_mask_np = [](darwin::acl_entry_t entry, darwin::acl_permset_mask_t* mask) {
    auto* fake = reinterpret_cast<FakeAclEntry*>(entry);
    if (fake->fail_perms) {
      errno = EINVAL;
      return -1;
    }
    *mask = fake->mask;
    return 0;
  };
  os.acl_free = [](void* object) {
    // One function frees both kinds of object. The ACL itself is the world, which the fixture
    // owns, so just the qualifier copies are deleted.
    if (object != world) {
      delete static_cast<darwin::uuid_t*>(object);
    }
    return 0;
  };
  os.static_code_create_with_path = [](const std::string& path, security::SecCSFlags flags,
                                       security::SecStaticCodeRef* code) {
    const std::string bundle = kSystemBundlePath;
    // The comparison is for equality, so the executable inside the bundle still gets its code
    // object and the launcher reaches the later step that asks for the bundle's.
    if (world->fail_code_create_at_bundle && path == bundle) {
      return security::errSecCSStaticCodeNotFound;
    }
    std::string real = path;
    // A path under the fixed system location is moved to the signed copy in the temporary
    // directory. The part after the bundle path is kept:
    // ".../VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater" becomes code_root +
    // "/VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater". The signature is then checked on real
    // files although nothing is installed under /Library.
    if (real.rfind(bundle, 0) == 0) {
      real = world->code_root + "/VelmoraUpdater.app" + real.substr(bundle.size());
    }
    return security::SecStaticCodeCreateWithPath(real, flags, code);
  };
  // The test process keeps its working directory, which the later tests share.
  os.chdir = [](const char*) { return world->fail_chdir ? (errno = EACCES, -1) : 0; };
  os.posix_spawn = [](pid_t*, const char* path, const darwin::posix_spawn_file_actions_t*,
                      const darwin::posix_spawnattr_t*, char* const argv[], char* const envp[]) {
    // Nothing is started. The path, arguments and environment are copied because the launcher's
    // arrays need not outlive the call.
    ++world->spawn_calls;
    world->spawn_path = path;
    // Some tests spawn more than once, and without clearing the second list would be appended to
    // the first.
    world->spawn_argv.clear();
    for (int i = 0; argv[i] != nullptr; ++i) {
      world->spawn_argv.push_back(argv[i]);
    }
    world->spawn_env.clear();
    for (int i = 0; envp[i] != nullptr; ++i) {
      world->spawn_env.push_back(envp[i]);
    }
    return world->spawn_result;
  };
  return os;
}

// Missing parent directories are created and an existing file is replaced. The temporary stream
// closes at the end of the statement, so the content is on disk before signing or checking reads
// it.
void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Gives each test a signed updater bundle in a temporary directory, a trust anchor that accepts
// its certificates, and a fresh world in which the system path succeeds. A test then spoils or
// changes what it is about.
class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    WriteFile(dir_ / "anchors.pem", codesign_testing::CertificatePem(pki_->root.certificate.get()));
    security::SetTrustedAnchorsPathForTesting((dir_ / "anchors.pem").string());
    // The files are written before signing, because the signatures cover their contents; a later
    // change to them is what the tampering cases rely on.
    WriteFile(dir_ / "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater", "#!/bin/sh\n");
    WriteFile(dir_ / "VelmoraUpdater.app/Contents/Info.plist", "<plist/>");
    SignUpdater(pki_->team, pki_->team);
    world_ = World();
    world_.code_root = dir_.string();
    struct stat executable = DirectoryOwnedByRoot();
    // The last path component is a regular file, unlike the directories the default answer
    // describes.
    executable.st_mode = S_IFREG | 0755;
    world_.stats[kSystemExecutablePath] = executable;
    world = &world_;
    SetLauncherOsForTesting(ScriptedOs());
  }

  void TearDown() override {
    // The real calls are put back before the pointer is cleared, so no scripted call can run with
    // a null world.
    SetLauncherOsForTesting(RealLauncherOs());
    world = nullptr;
    security::SetTrustedAnchorsPathForTesting(std::nullopt);
  }

  // The executable and the bundle take separate identities because the launcher verifies each of
  // them, so a test can spoil one and leave the other acceptable. Both are signed with the
  // updater's identifier, which the requirement asks for, so a refusal after re-signing comes from
  // the certificates.
  void SignUpdater(const codesign_testing::SigningIdentity& executable,
                   const codesign_testing::SigningIdentity& bundle) {
    std::string error;
    ASSERT_TRUE(codesign_testing::SignCode(
        (dir_ / "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater").string(),
        kUpdaterBundleIdentifier, executable, &error))
        << error;
    ASSERT_TRUE(codesign_testing::SignCode((dir_ / "VelmoraUpdater.app").string(),
                                           kUpdaterBundleIdentifier, bundle, &error))
        << error;
  }

  // Borrowed from the shared test PKI, not owned. It is built for the team identifier in the
  // product settings, the same one the requirement text is made from.
  const codesign_testing::TestPki* const pki_ =
      &codesign_testing::SharedTestPki(velmora::settings::kCodeSigningTeamId);
  fs::path dir_;
  base::ScopedTempDir temp_dir_;
  World world_;
};

// The arguments when neither mode is chosen. argv[0] is the bare program name, not the path that
// is spawned.
const std::vector<std::string> kSystemArguments = {"VelmoraUpdater", "--server", "--service=update",
                                                   "--system"};
// The tests compare the entire environment with this, so a variable passed on from the launcher's
// own environment would fail them.
const std::vector<std::string> kEnvironment = {"PWD=/", "PATH=/usr/bin:/bin:/usr/sbin:/sbin"};

TEST_F(LauncherTest, SystemPathChecksEveryPrefixAndSpawns) {
  SpawnSystemUpdater(false, false);
  EXPECT_EQ(world_.spawn_calls, 1);
  EXPECT_EQ(world_.spawn_path, kSystemExecutablePath);
  EXPECT_EQ(world_.spawn_argv, kSystemArguments);
  EXPECT_EQ(world_.spawn_env, kEnvironment);
  const std::vector<std::string> kPrefixes = {
      "/",
      "/Library",
      "/Library/Application Support",
      "/Library/Application Support/Velmora",
      "/Library/Application Support/Velmora/VelmoraUpdater",
      "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1",
      "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app",
      "/Library/Application "
      "Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents",
      "/Library/Application "
      "Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents/"
      "MacOS",
      kSystemExecutablePath,
  };
  // Comparing the whole list demands one lstat per path, parents before children, from the root
  // directory down to the executable.
  EXPECT_EQ(world_.stat_calls, kPrefixes);
}

TEST_F(LauncherTest, SystemPathRaisesLimits) {
  // These two resources start at or above their minimums and must come out unchanged. The others
  // start from 10/20, which is why the core limit keeps a soft value of 10 and gets an unlimited
  // hard one.
  world_.limits[darwin::kRlimitNofile] = {1024, 524288};
  world_.limits[darwin::kRlimitStack] = {8388608, darwin::kRlimInfinity};
  SpawnSystemUpdater(false, false);
  const std::map<int, std::pair<uint64_t, uint64_t>> kExpected = {
      {darwin::kRlimitNproc, {2000, 4000}},
      {darwin::kRlimitCore, {10, darwin::kRlimInfinity}},
      {darwin::kRlimitCpu, {darwin::kRlimInfinity, darwin::kRlimInfinity}},
      {darwin::kRlimitFsize, {darwin::kRlimInfinity, darwin::kRlimInfinity}},
      {darwin::kRlimitData, {darwin::kRlimInfinity, darwin::kRlimInfinity}},
      {darwin::kRlimitStack, {8388608, darwin::kRlimInfinity}},
      {darwin::kRlimitRss, {darwin::kRlimInfinity, darwin::kRlimInfinity}},
      {darwin::kRlimitMemlock, {darwin::kRlimInfinity, darwin::kRlimInfinity}},
      {darwin::kRlimitNofile, {1024, 524288}},
  };
  for (const auto& [resource, limit] : kExpected) {
    EXPECT_EQ(world_.limits[resource].rlim_cur, limit.first) << resource;
    EXPECT_EQ(world_.limits[resource].rlim_max, limit.second) << resource;
  }
}

// The test mode replaces --server with --test, while the internal mode keeps --server and changes
// the service value. --system stays in both, since it marks the path taken and not the mode.
TEST_F(LauncherTest, ModesChooseTheUpdatersSwitches) {
  SpawnSystemUpdater(true, false);
  EXPECT_EQ(world_.spawn_argv,
            (std::vector<std::string>{"VelmoraUpdater", "--test", "--service=update", "--system"}));
  SpawnSystemUpdater(false, true);
  EXPECT_EQ(world_.spawn_argv, (std::vector<std::string>{"VelmoraUpdater", "--server",
                                                         "--service=update-internal", "--system"}));
}

TEST_F(LauncherTest, AclEntriesOfRootAndDenyEntriesPass) {
  world_.acl_path = "/Library/Application Support";
  // Each entry lacks one of the three conditions for being loose: the first belongs to root, the
  // second denies, and the third grants just reading and executing. The launcher has to walk past
  // all three and spawn.
  world_.acl_entries = {{darwin::kAclExtendedAllow, darwin::UuidForUserId(0), kWriteLikeRights},
                        {darwin::kAclExtendedDeny, darwin::UuidForUserId(501), kWriteLikeRights},
                        {darwin::kAclExtendedAllow, darwin::UuidForUserId(501),
                         darwin::kAclReadData | darwin::kAclExecute}};
  SpawnSystemUpdater(false, false);
  EXPECT_EQ(world_.spawn_calls, 1);
}

TEST_F(LauncherTest, MainPicksThePathFromTheEffectiveUser) {
  world_.euid = 501;
  world_.home = "/Users/someone";
  const char* argv[] = {"launcher", "--internal", nullptr};
  EXPECT_EQ(LauncherMain(2, argv), 0);
  EXPECT_EQ(world_.spawn_path, std::string("/Users/someone") + kUserRelativeExecutablePath);
  EXPECT_EQ(world_.spawn_argv,
            (std::vector<std::string>{"VelmoraUpdater", "--server", "--service=update-internal"}));
  // This is checked before the second run, which takes the system path and fills the list.
  EXPECT_TRUE(world_.stat_calls.empty());

  world_.euid = 0;
  EXPECT_EQ(LauncherMain(2, argv), 0);
  EXPECT_EQ(world_.spawn_path, kSystemExecutablePath);
  EXPECT_EQ(world_.spawn_argv.back(), "--system");
}

TEST_F(LauncherTest, UserPathMakesNoChecks) {
  // Failures are armed in the process, id, kernel, path and signature steps that the system path
  // goes through, so a successful spawn shows that the user path reaches none of them. HOME and
  // the passwd entry differ so that the spawned path tells which was used.
  world_.euid = 501;
  world_.home = "/Users/someone";
  world_.passwd_home = "/Users/other";
  world_.fail_pidinfo = true;
  world_.fail_setuid = true;
  world_.fail_uname = true;
  world_.fail_stat_at = "/";
  world_.fail_code_create_at_bundle = true;
  SpawnUserUpdater(501, true, false);
  EXPECT_EQ(world_.spawn_path, std::string("/Users/someone") + kUserRelativeExecutablePath);
  EXPECT_EQ(world_.spawn_argv,
            (std::vector<std::string>{"VelmoraUpdater", "--test", "--service=update"}));
  EXPECT_EQ(world_.spawn_env, kEnvironment);
  EXPECT_TRUE(world_.stat_calls.empty());

  // With HOME unset the same call falls back to the passwd directory, /Users/other.
  world_.home.reset();
  SpawnUserUpdater(501, false, false);
  EXPECT_EQ(world_.spawn_path, std::string("/Users/other") + kUserRelativeExecutablePath);
}

TEST_F(LauncherTest, UserPathLengthLimits) {
  world_.euid = 501;
  const size_t suffix = std::strlen(kUserRelativeExecutablePath);
  // The longest path accepted has 1023 bytes, which leaves room for the terminating null in 1024.
  // The suffix has 113 bytes, so a home of 910 fits and one of 911 does not.
  world_.home = std::string(1023 - suffix, 'h');
  SpawnUserUpdater(501, false, false);
  EXPECT_EQ(world_.spawn_path.size(), 1023u);

  world_.home = std::string(1024 - suffix, 'h');
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test and the
  // parent's world is unchanged for the checks that follow.
  EXPECT_EXIT(SpawnUserUpdater(501, false, false), testing::ExitedWithCode(71),
              "path to updater executable is too long: ");
  // A home of 1023 bytes passes the check on the home directory itself and fails once the suffix
  // is added. One more byte fails the earlier check, which has its own message.
  world_.home = std::string(1023, 'h');
  EXPECT_EXIT(SpawnUserUpdater(501, false, false), testing::ExitedWithCode(71),
              "path to updater executable is too long: ");
  world_.home = std::string(1024, 'h');
  EXPECT_EXIT(SpawnUserUpdater(501, false, false), testing::ExitedWithCode(71),
              "path to homedir is too long: ");
  world_.home.reset();
  EXPECT_EXIT(SpawnUserUpdater(501, false, false), testing::ExitedWithCode(71),
              "unable to find user homedir: ");
}

struct FailureCase {
  const char* name;
  // Gets the world and the running fixture. The fixture is passed as its base type because the
  // derived class is declared further down and refers to this structure.
  std::function<void(World*, LauncherTest*)> arrange;
  int exit_status;
  const char* message;  // a regular expression over standard error
};

// GoogleTest finds this by its name and argument type. Without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// Makes the protected parts of the fixture public, because the lambdas in the case table are not
// members and still need the signing helper, the identities and the directory.
class LauncherFailureTest : public LauncherTest, public testing::WithParamInterface<FailureCase> {
 public:
  void ResignForTesting(const codesign_testing::SigningIdentity& executable,
                        const codesign_testing::SigningIdentity& bundle) {
    SignUpdater(executable, bundle);
  }
  const codesign_testing::TestPki& pki() const { return *pki_; }
  const fs::path& dir() const { return dir_; }
};

FailureCase Case(const char* name,
                 std::function<void(World*)> arrange,
                 int exit_status,
                 const char* message) {
  return {name, [arrange](World* w, LauncherTest*) { arrange(w); }, exit_status, message};
}

// The downcast holds because the one test that calls arrange is a LauncherFailureTest and passes
// itself.
FailureCase SigningCase(const char* name,
                        std::function<void(LauncherFailureTest*)> arrange,
                        int exit_status,
                        const char* message) {
  return {name,
          [arrange](World*, LauncherTest* t) { arrange(static_cast<LauncherFailureTest*>(t)); },
          exit_status, message};
}

// The mode has to include the file type bits, since the launcher recognises a symlink by them. The
// owner defaults to root so that the mode is the one thing wrong.
struct stat WithMode(mode_t mode, uid_t owner = 0) {
  struct stat info = {};
  info.st_mode = mode;
  info.st_uid = owner;
  return info;
}

// Each row spoils something in a world that would otherwise succeed and names the status and
// message the launcher must end with. The statuses follow sysexits.h, for example 71 for an
// operating system error and 77 for missing permission. The patterns may match anywhere in the
// output, so most start at the colon after the program name; the first one also pins that name to
// the start.
const FailureCase kFailureCases[] = {
    Case(
        "proc_pidinfo",
        [](World* w) { w->fail_pidinfo = true; },
        71,
        "^[^:]+: proc_pidinfo: "),
    Case(
        "chrooted",
        [](World* w) { w->chrooted = true; },
        78,
        ": chrooted: "),
    Case(
        "setuid",
        [](World* w) { w->fail_setuid = true; },
        77,
        ": can't setuid 0: Operation not permitted"),
    Case(
        "setgid",
        [](World* w) { w->fail_setgid = true; },
        77,
        ": can't setgid 0: "),
    Case(
        "uname",
        [](World* w) { w->fail_uname = true; },
        71,
        ": can't get uname: Bad address"),
    Case(
        "empty_release",
        [](World* w) { w->release = ""; },
        71,
        ": empty uname.release\n"),
    Case(
        "malformed_release",
        [](World* w) { w->release = "23"; },
        76,
        ": malformed uname.release \\(23\\)\n"),
    Case(
        "old_release",
        [](World* w) { w->release = "15.6.0"; },
        69,
        ": launcher requires macOS 10.12 or later\n"),
    Case(
        "maxproc",
        [](World* w) { w->fail_sysctl = "kern.maxproc"; },
        69,
        ": can't get kern.maxproc: "),
    Case(
        "maxprocperuid",
        [](World* w) { w->fail_sysctl = "kern.maxprocperuid"; },
        69,
        ": can't get kern.maxprocperuid: "),
    Case(
        "nproc_get",
        [](World* w) { w->fail_getrlimit = darwin::kRlimitNproc; },
        71,
        ": can't set rlimit 7: "),
    Case(
        "nproc_set",
        [](World* w) { w->fail_setrlimit = darwin::kRlimitNproc; },
        71,
        ": can't set rlimit 7: "),
    Case(
        "memlock_get",
        [](World* w) { w->fail_getrlimit = darwin::kRlimitMemlock; },
        71,
        ": can't set rlimit 6: "),
    Case(
        "nofile_set",
        [](World* w) { w->fail_setrlimit = darwin::kRlimitNofile; },
        71,
        ": can't set rlimit 8: "),
    Case(
        "send_count",
        [](World* w) { w->mod_refs_result = darwin::KERN_INVALID_NAME; },
        71,
        ": can't add send count for bootstrap_port: 15\n"),
    Case(
        "bootstrap_parent",
        [](World* w) { w->parent_result = darwin::BOOTSTRAP_NOT_PRIVILEGED; },
        77,
        ": bootstrap_parent: 1100\n"),
    Case(
        "initgroups",
        [](World* w) { w->fail_initgroups = true; },
        71,
        ": can't initgroups: "),
    Case(
        "root_uuid",
        [](World* w) { w->fail_uuid = true; },
        71,
        ": can't get root's uuid: "),
    Case(
        "stat",
        [](World* w) { w->fail_stat_at = "/Library"; },
        77,
        ": can't stat /Library: "),
    Case(
        "symlink",
        [](World* w) { w->stats["/Library/Application Support"] = WithMode(S_IFLNK | 0755); },
        72,
        ": /Library/Application Support is a symlink\n"),
    Case(
        "group_writable",
        [](World* w) { w->stats["/Library/Application Support"] = WithMode(S_IFDIR | 0775); },
        72,
        ": loose permissions \\(0775\\) on /Library/Application Support\n"),
    Case(
        "other_writable_sticky",
        [](World* w) { w->stats["/"] = WithMode(S_IFDIR | 01757); },
        72,
        ": loose permissions \\(01757\\) on /\n"),
    Case(
        "writable_executable",
        [](World* w) { w->stats[kSystemExecutablePath] = WithMode(S_IFREG | 0757); },
        72,
        ": loose permissions \\(0757\\) on /Library/.*/MacOS/VelmoraUpdater\n"),
    Case(
        "owner",
        [](World* w) {
          // The mode stays 0755 so that the owner alone is at fault. A wrong owner exits with 78,
          // loose mode bits with 72.
          w->stats["/Library/Application Support/Velmora"] = WithMode(S_IFDIR | 0755, 501);
        },
        78,
        ": non-root user 501 owns /Library/Application Support/Velmora\n"),
    Case(
        "acl_unreadable",
        [](World* w) {
          w->acl_path = "/";
          w->acl_errno = EIO;
        },
        71,
        ": couldn't get acl on /: Input/output error"),
    Case(
        "acl_tag",
        [](World* w) {
          w->acl_path = "/Library";
          w->acl_entries = {FakeAclEntry{.fail_tag = true}};
        },
        71,
        ": getting ACL tag for /Library: "),
    Case(
        "acl_qualifier",
        [](World* w) {
          w->acl_path = "/Library";
          w->acl_entries = {FakeAclEntry{.fail_qualifier = true}};
        },
        71,
        ": getting ACL qualifier for /Library: "),
    Case(
        "acl_perms",
        [](World* w) {
          w->acl_path = "/Library";
          // The holder is user 501, so the entry cannot be passed over as root's and its rights
          // have to be read.
          w->acl_entries = {FakeAclEntry{.who = darwin::UuidForUserId(501), .fail_perms = true}};
        },
        71,
        ": getting ACL perms for /Library: "),
    Case(
        "acl_loose_user",
        [](World* w) {
          w->acl_path = "/Library/Application Support/Velmora/VelmoraUpdater";
          // The first entry gives root the write-like rights and is acceptable, so the launcher
          // must go on to the second to find the loose one. An ACL found loose exits with 78,
          // unlike mode bits.
          w->acl_entries = {
              FakeAclEntry{.who = darwin::UuidForUserId(0), .mask = kWriteLikeRights},
              FakeAclEntry{.who = darwin::UuidForUserId(501), .mask = darwin::kAclDeleteChild}};
        },
        78,
        ": loose permissions \\(extended ACL\\) on /Library/Application Support/Velmora/"
        "VelmoraUpdater\n"),
    SigningCase(
        "unsigned_executable",
        [](LauncherFailureTest* t) {
          // The signature of the executable lies in this file beside it. Without it the code
          // object can still be made and verification then reports the code as unsigned.
          fs::remove(t->dir() / "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater.codesign");
        },
        78,
        ": subprocess verification failed: -67062\n"),
    SigningCase(
        "tampered_executable",
        [](LauncherFailureTest* t) {
          // Appending one byte keeps the signature in place but changes the contents it covers,
          // which gives a different code from a missing signature.
          std::ofstream(t->dir() / "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater",
                        std::ios::app)
              << "x";
        },
        78,
        ": subprocess verification failed: -67061\n"),
    SigningCase(
        "missing_executable",
        [](LauncherFailureTest* t) {
          // With the file gone no code object can be made, so the launcher stops one step earlier,
          // with status 69 and the message about signing info instead of verification.
          fs::remove(t->dir() / "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater");
        },
        69,
        ": can't get code signing info for subprocess: -67068\n"),
    SigningCase(
        "executable_of_other_team",
        [](LauncherFailureTest* t) { t->ResignForTesting(t->pki().other_team, t->pki().team); },
        78,
        ": subprocess verification failed: -67050\n"),
    SigningCase(
        "bundle_of_other_team",
        [](LauncherFailureTest* t) { t->ResignForTesting(t->pki().team, t->pki().other_team); },
        78,
        ": bundle verification failed: -67050\n"),
    SigningCase(
        "bundle_resource_changed",
        [](LauncherFailureTest* t) {
          // The executable is untouched and passes its own check, so the failure comes from the
          // bundle check that follows, where the property list no longer matches what was signed.
          WriteFile(t->dir() / "VelmoraUpdater.app/Contents/Info.plist", "<changed/>");
        },
        78,
        ": bundle verification failed: -67054\n"),
    SigningCase(
        "missing_leaf_marker",
        [](LauncherFailureTest* t) { t->ResignForTesting(t->pki().no_leaf_marker, t->pki().team); },
        78,
        ": subprocess verification failed: -67050\n"),
    SigningCase(
        "missing_intermediate_marker",
        [](LauncherFailureTest* t) {
          // Just the executable is signed with this identity. It is checked before the bundle, so
          // the message names the subprocess.
          t->ResignForTesting(t->pki().no_intermediate_marker, t->pki().team);
        },
        78,
        ": subprocess verification failed: -67050\n"),
    SigningCase(
        "untrusted_root",
        [](LauncherFailureTest* t) { t->ResignForTesting(t->pki().untrusted, t->pki().untrusted); },
        78,
        ": subprocess verification failed: -67050\n"),
    Case(
        "bundle_code_object",
        [](World* w) { w->fail_code_create_at_bundle = true; },
        69,
        ": can't get code signing info for bundle: -67068\n"),
    Case(
        "loose_before_signature",
        [](World* w) {
          // Two things are wrong at once, a loose directory and a missing bundle signature. The
          // message about /Library shows that the paths are checked before the signatures.
          fs::remove_all(w->code_root + "/VelmoraUpdater.app/Contents/_CodeSignature");
          w->stats["/Library"] = WithMode(S_IFDIR | 0775);
        },
        72,
        ": loose permissions \\(0775\\) on /Library\n"),
    Case(
        "chdir",
        [](World* w) { w->fail_chdir = true; },
        72,
        ": can't chdir to /: Permission denied"),
    Case(
        "spawn",
        [](World* w) { w->spawn_result = ENOENT; },
        69,
        ": posix_spawn failed: No such file or directory"),
};

TEST_P(LauncherFailureTest, ExitsWithStatusAndMessage) {
  // The arrangement is made in the test process, and the child that EXPECT_EXIT starts then runs
  // the launcher on it. SpawnSystemUpdater returns when the spawn succeeds, so a step that wrongly
  // passes fails the expectation because the child never exits with the status.
  GetParam().arrange(&world_, this);
  EXPECT_EXIT(SpawnSystemUpdater(false, false), testing::ExitedWithCode(GetParam().exit_status),
              GetParam().message);
}

// The row names become parts of test names, so they must be unique and use just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Steps,
                         LauncherFailureTest,
                         testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A running updater is checked as running code, which holds only while its process lives.
TEST_F(LauncherTest, SignatureCheckOfRunningCode) {
  struct Case {
    const char* name;
    const codesign_testing::SigningIdentity& identity;
    bool ended;
    security::OSStatus expected;
  } cases[] = {
      {"team", pki_->team, false, security::errSecSuccess},
      {"other team", pki_->other_team, false, security::errSecCSReqFailed},
      {"ended", pki_->team, true, security::errSecCSNoSuchCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory per case keeps the copies and their signatures apart while the executable keeps
    // the updater's name.
    const fs::path exe = dir_ / "running" / c.name / "VelmoraUpdater";
    fs::create_directories(exe.parent_path());
    // A copy of sleep gives a process that stays alive for 30 seconds without doing anything, long
    // enough to be checked.
    fs::copy_file("/bin/sleep", exe);
    fs::permissions(exe, fs::perms::owner_all);
    std::string error;
    ASSERT_TRUE(
        codesign_testing::SignCode(exe.string(), kUpdaterBundleIdentifier, c.identity, &error))
        << error;
    const pid_t pid = fork();
    if (pid == 0) {
      execl(exe.c_str(), "VelmoraUpdater", "30", nullptr);
      // Reached just when exec fails. _exit leaves without running the exit handlers and buffers
      // inherited from the test process.
      _exit(127);
    }
    // Right after the fork the child is still the test binary, and a check then would look at the
    // wrong program. The link in /proc names the copy once exec has happened. The error code
    // overload keeps a failed read from throwing, so the wait simply tries again.
    ASSERT_TRUE(test_support::WaitUntil("the updater copy to run " + exe.string(), [&] {
      std::error_code ignored;
      return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored) == exe;
    }));
    // The code object is made while the process lives in all three cases, so in the "ended" case
    // it is the later check, not its creation, that notices the end.
    security::SecCodeRef code = nullptr;
    ASSERT_EQ(security::SecCodeCreateWithPid(pid, security::kSecCSDefaultFlags, &code),
              security::errSecSuccess);
    if (c.ended) {
      kill(pid, SIGKILL);
      // The process must also be reaped, because a killed child keeps its process id as a zombie
      // until it is waited for.
      waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(CheckUpdaterSignature(code), c.expected);
    security::CFRelease(code);
    if (!c.ended) {
      // A live copy is ended after the check, since its running is what the check depends on, and
      // before the next case starts its own.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
}

TEST_F(LauncherTest, SignatureCheckRefusesANullObject) {
  // A null object ends the process with 70 instead of returning a status, so a caller cannot
  // mistake it for a result.
  EXPECT_EXIT(CheckUpdaterSignature(nullptr), testing::ExitedWithCode(70),
              ": can't check signature that doesn't exist\n");
}

TEST_F(LauncherTest, ExitWithStatusPrintsTheCode) {
  // The pattern spans the whole output: program name, text, code in decimal and one newline, with
  // nothing before or after.
  EXPECT_EXIT(ExitWithStatus(69, -67052, "can't create requirement"), testing::ExitedWithCode(69),
              "^[^:]+: can't create requirement: -67052\n$");
}

}  // namespace
}  // namespace updater::launcher
