/*
 * Installs and starts a privileged helper in one pass: SMJobBless makes its checks in order and
 * writes nothing until the last of them, the root check, has passed. The tool's bytes and its two
 * embedded plists come from the app's bundle, and the launchd plist is changed in memory to point
 * at the installed copy. InstallFile then puts the tool and the job file in place, StartDaemon
 * runs the installed copy detached from this process, and WaitForService decides whether it came
 * up.
 */
#include "platform/mac/service_management/service_management.h"

#include <errno.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/file_util.h"
#include "platform/base/owned_folder.h"
#include "platform/base/regular_file.h"
#include "platform/base/scoped_fd.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/bundle/bundle.h"
#include "platform/mac/bundle/embedded_section.h"
#include "platform/mac/security/code_signing.h"

namespace service_management {
namespace {

namespace fs = std::filesystem;

constexpr auto kStartTime = std::chrono::seconds(10);
constexpr size_t kMaxToolSize = 256 << 20;

// plist_t is a plain void pointer, so the unique_ptr is over void and needs this deleter. Freeing
// the root frees the nodes below it, so a node got from plist_dict_get_item must not outlive its
// ScopedPlist.
struct PlistDeleter {
  void operator()(plist_t plist) const { plist_free(plist); }
};
using ScopedPlist = std::unique_ptr<void, PlistDeleter>;

bool Fail(BlessError* error, int code, std::string description) {
  if (error != nullptr)
    *error = {code, "The operation couldn't be completed. (" + description + ")"};
  return false;
}

// The dictionary embedded in section `section` of `tool`, or null.
ScopedPlist EmbeddedDictionary(const fs::path& tool, const char* section) {
  std::optional<std::string> data = mac::ReadExecutableSection(tool, section);
  if (!data)
    return nullptr;
  // Trailing zero bytes are taken as padding of the section and cut off; a section of nothing but
  // zeros becomes empty.
  while (!data->empty() && data->back() == '\0')
    data->pop_back();
  plist_t plist = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &plist);
  ScopedPlist owned(plist);
  if (!owned || plist_get_node_type(plist) != PLIST_DICT)
    return nullptr;
  return owned;
}

// A missing key and a value of another type both give nullopt, which compares unequal to every
// string, so SMJobBless refuses in both cases.
std::optional<std::string> StringItem(plist_t dict, const char* key) {
  plist_t node = plist_dict_get_item(dict, key);
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING)
    return std::nullopt;
  char* value = nullptr;
  plist_get_string_val(node, &value);
  std::string text = value != nullptr ? value : "";
  free(value);
  return text;
}

// Whether this process's code satisfies one of the requirements in the array `clients`.
bool CallerIsAuthorized(plist_t clients) {
  if (clients == nullptr || plist_get_node_type(clients) != PLIST_ARRAY)
    return false;
  security::SecCodeRef self = nullptr;
  if (security::SecCodeCopySelf(security::kSecCSDefaultFlags, &self) != security::errSecSuccess)
    return false;
  security::ScopedSecRef<security::SecCode> owned_self(self);
  // One satisfied requirement is enough. An entry that is not a string or does not compile is
  // skipped, so it neither grants nor blocks; an empty array ends in false.
  for (uint32_t i = 0; i < plist_array_get_size(clients); ++i) {
    plist_t item = plist_array_get_item(clients, i);
    if (plist_get_node_type(item) != PLIST_STRING)
      continue;
    char* text = nullptr;
    plist_get_string_val(item, &text);
    const std::string requirement_text = text != nullptr ? text : "";
    free(text);
    security::SecRequirementRef requirement = nullptr;
    if (security::SecRequirementCreateWithString(requirement_text, security::kSecCSDefaultFlags,
                                                 &requirement) != security::errSecSuccess) {
      continue;
    }
    security::ScopedSecRef<security::SecRequirement> owned_requirement(requirement);
    if (security::SecCodeCheckValidity(self, security::kSecCSDefaultFlags, requirement) ==
        security::errSecSuccess) {
      return true;
    }
  }
  return false;
}

// Writes `data` beside `path` and renames it into place, owned by root with `mode`.
bool InstallFile(const fs::path& path, std::string_view data, mode_t mode) {
  // In the target's own folder, so that rename stays within one file system and replaces an old
  // file in one step.
  const fs::path temporary = path.string() + ".blessing";
  // The temporary name is fixed, so a leftover from an interrupted run must go first; O_EXCL would
  // make open fail on it.
  unlink(temporary.c_str());
  base::ScopedFD fd(
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.is_valid())
    return false;
  size_t done = 0;
  // write may take fewer bytes than asked: of 100 it may accept 60, and the next turn sends the 40
  // from offset 60.
  while (done < data.size()) {
    const ssize_t wrote = write(fd.get(), data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0) {
      unlink(temporary.c_str());
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  // Owner, mode and content are settled under the temporary name, so `path` never shows a
  // half-written file. Until fchmod, the 0600 given to open applies.
  if (fchown(fd.get(), 0, 0) != 0 || fchmod(fd.get(), mode) != 0 || fsync(fd.get()) != 0 ||
      rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Starts `tool` as a daemon: its own session, "/" as working folder, /dev/null for its standard
// streams, nothing else inherited, launchd's small environment. Not this process's child.
bool StartDaemon(const fs::path& tool) {
  // The strings and arrays are built before fork, since allocating memory in the child is not
  // async-signal-safe.
  const std::string path = tool.string();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  char* const envp[] = {const_cast<char*>("PATH=/usr/bin:/bin:/usr/sbin:/sbin"), nullptr};
  const pid_t middle = fork();
  if (middle < 0)
    return false;
  if (middle == 0) {
    // Only async-signal-safe calls from here on.
    setsid();
    // The middle process exits at once, so the daemon is orphaned and needs no wait from here. As
    // it does not lead the session, it cannot gain a controlling terminal by opening one.
    if (fork() != 0)
      _exit(0);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0)
      _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    syscall(SYS_close_range, 3, ~0U, 0);
    if (chdir("/") != 0)
      _exit(127);
    umask(022);
    execve(argv[0], argv, envp);
    _exit(127);
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // This covers the middle process only. If execve fails in the daemon, the result is still true
  // and the failure shows when WaitForService runs out of time.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Polls because the daemon registers its name some time after it starts: a look every 20 ms for 10
// s, so about 500 at most. The descriptor from a successful look-up only proves that the name
// answers, and is closed.
bool WaitForService(std::string_view name) {
  const auto deadline = std::chrono::steady_clock::now() + kStartTime;
  while (std::chrono::steady_clock::now() < deadline) {
    int fd = -1;
    if (bootstrap::LookUpInDomain(name, bootstrap::Domain::kSystem, &fd) ==
        bootstrap::BOOTSTRAP_SUCCESS) {
      close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

bool SMJobBless(std::string_view domain,
                std::string_view label,
                authorization::AuthorizationRef authorization,
                BlessError* error) {
  if (domain != kSMDomainSystemLaunchd)
    return Fail(error, kSMErrorInternalFailure, "only the system domain takes privileged helpers");
  if (!authorization::AuthorizationHasRight(authorization,
                                            authorization::kAuthorizationRightExecute)) {
    return Fail(error, kSMErrorAuthorizationFailure, "the authorization lacks the right to bless");
  }
  const std::string name(label);
  // The label becomes part of three paths below, so a name such as "../escape" must be stopped
  // before the first of them is built.
  if (!base::IsPlainFileName(name))
    return Fail(error, kSMErrorToolNotValid, "bad label " + name);
  const fs::path tool = mac::MainBundlePath() / "Contents/Library/LaunchServices" / name;
  const std::optional<std::string> executable =
      base::ReadRegularFile(tool, {.no_follow = true, .max_size = kMaxToolSize});
  if (!executable)
    return Fail(error, kSMErrorToolNotValid, "no helper tool at " + tool.string());
  ScopedPlist info = EmbeddedDictionary(tool, "__info_plist");
  if (!info || StringItem(info.get(), "CFBundleIdentifier") != name)
    return Fail(error, kSMErrorToolNotValid, "the tool's embedded Info.plist does not name it");
  ScopedPlist job = EmbeddedDictionary(tool, "__launchd_plist");
  if (!job || StringItem(job.get(), "Label") != name)
    return Fail(error, kSMErrorInvalidPlist, "the tool's embedded launchd plist does not name it");
  if (!CallerIsAuthorized(plist_dict_get_item(info.get(), "SMAuthorizedClients")))
    return Fail(error, kSMErrorInvalidSignature, "the caller is not among the tool's clients");
  if (geteuid() != 0)
    return Fail(error, kSMErrorAuthorizationFailure, "blessing needs root in this stand-in");

  const fs::path tools_folder = kPrivilegedHelperToolsFolder;
  const fs::path daemons_folder = kLaunchDaemonsFolder;
  if (!base::EnsureOwnedFolder(tools_folder.parent_path(), 0, 0755) ||
      !base::EnsureOwnedFolder(tools_folder, 0, 0755) ||
      !base::EnsureOwnedFolder(daemons_folder, 0, 0755)) {
    return Fail(error, kSMErrorInternalFailure, "cannot prepare " + tools_folder.string());
  }
  const fs::path installed = tools_folder / name;
  // The dictionary takes over the new node and replaces any earlier "Program". For the label
  // com.example.helper the value is /Library/PrivilegedHelperTools/com.example.helper.
  plist_dict_set_item(job.get(), "Program", plist_new_string(installed.c_str()));
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(job.get(), &xml, &length);
  const std::string job_file = xml != nullptr ? std::string(xml, length) : std::string();
  plist_to_xml_free(xml);
  // The tool goes first, so that the program is in place by the time the job file naming it
  // appears.
  if (!InstallFile(installed, *executable, 0544) ||
      !InstallFile(daemons_folder / (name + ".plist"), job_file, 0644)) {
    return Fail(error, kSMErrorInternalFailure, "cannot install the helper");
  }
  if (!StartDaemon(installed) || !WaitForService(name))
    return Fail(error, kSMErrorServiceUnavailable, "the helper did not start");
  return true;
}

}  // namespace service_management
