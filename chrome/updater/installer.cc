/*
 * Runs the install scripts found in an unpacked folder, one after another, and reduces their
 * outcome to one number. RunArchiveInstaller checks the folder, builds one environment for all
 * scripts and stops at the first script that is refused or fails. RunScript starts a script with
 * both its outputs on one pipe, and ReadOutput drains that pipe before the exit code is collected.
 * Reading and waiting share a single deadline per script.
 */
#include "chrome/updater/installer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "chrome/updater/updater_branding.h"
#include "chrome/updater/updater_names.h"
#include "chrome/updater/updater_paths.h"
#include "platform/base/launch.h"
#include "platform/base/logging.h"
#include "platform/base/monotonic_time.h"

namespace updater {
namespace {

// Also bounds how far the kept output can pass its limit before ReadOutput trims it.
constexpr size_t kReadChunk = 1024;

// Builds the complete list of NAME=value entries that a script gets.
std::vector<std::string> ScriptEnvironment(
    const std::filesystem::path& existence_checker_path,
    const std::string& ap,
    const std::string& arguments,
    const std::optional<std::filesystem::path>& installer_data_file,
    UpdaterScope scope,
    const base::Version& previous_version,
    bool usage_stats_enabled,
    const std::filesystem::path& unpack_folder) {
  std::string path = "/bin:/usr/bin";
  // Appended behind the system folders, so a tool of the same name in /bin or /usr/bin is found
  // first.
  if (std::optional<std::filesystem::path> ksadmin = KsadminToolPath(scope))
    path += ":" + ksadmin->parent_path().string();
  // front() requires the list of update URLs to hold at least one entry.
  std::vector<std::string> environment = {
      "KS_TICKET_AP=" + ap,
      "KS_TICKET_SERVER_URL=" + DefaultUpdateCheckUrls().front(),
      "KS_TICKET_XC_PATH=" + existence_checker_path.string(),
      "PATH=" + path,
      "PREVIOUS_VERSION=" + previous_version.GetString(),
      "SERVER_ARGS=" + arguments,
      std::string("UPDATE_IS_MACHINE=") + (IsSystemInstall(scope) ? "1" : "0"),
      "UNPACK_DIR=" + unpack_folder.string(),
      std::string(kUsageStatsEnvironmentVariable) + "=" + (usage_stats_enabled ? "1" : "0"),
  };
  // Without a data file the variable is absent rather than empty.
  if (installer_data_file)
    environment.push_back("INSTALLERDATA=" + installer_data_file->string());
  return environment;
}

// Whether nobody but the running user can change what the folder holds: a real folder (not a
// link) of the running user that neither group nor others may write.
bool IsPrivateFolder(const std::filesystem::path& folder) {
  // lstat looks at the link itself, so a link to a good folder fails the directory test. Mode 0770
  // fails on the group's write bit, while 0755 passes.
  struct stat info;
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Capped so that it fits poll's timeout.
int64_t MillisecondsLeft(int64_t deadline) {
  const int64_t left = deadline - base::MonotonicMicroseconds();
  // Rounds up, so 1 microsecond left gives 1 ms and 2500 give 3. Rounding down would report 0,
  // which callers take as expired, while time remains.
  return left <= 0 ? 0 : std::min<int64_t>((left + 999) / 1000, std::numeric_limits<int>::max());
}

// Reads the script's output until its end, a read error or the deadline; keeps at most
// kMaxScriptOutput bytes and drops the rest, so the script never blocks on a full pipe.
std::string ReadOutput(int fd, int64_t deadline) {
  std::string output;
  char dropped[kReadChunk];
  for (int64_t left = MillisecondsLeft(deadline); left > 0; left = MillisecondsLeft(deadline)) {
    pollfd entry = {fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    // A signal interrupted the wait; the next pass works out the remaining time anew.
    if (ready < 0 && errno == EINTR)
      continue;
    // Zero means that the time ran out, a negative value that poll failed. What was read so far is
    // still returned.
    if (ready <= 0)
      break;
    const bool keep = output.size() < kMaxScriptOutput;
    const size_t old_size = output.size();
    // Makes room before the read and cuts back to the bytes received after it, so no filler stays
    // in the output, even after an error.
    if (keep)
      output.resize(old_size + kReadChunk);
    ssize_t got;
    do {
      got = ::read(fd, keep ? output.data() + old_size : dropped, kReadChunk);
    } while (got < 0 && errno == EINTR);
    if (keep)
      output.resize(old_size + (got > 0 ? static_cast<size_t>(got) : 0));
    // Zero is the end of the output, reached when the last holder of the write end has closed it.
    if (got <= 0)
      break;
  }
  // The limit is tested before each read, so the last chunk may overshoot: 65,000 bytes plus 1,024
  // make 66,024, cut here to 65,536.
  if (output.size() > kMaxScriptOutput)
    output.resize(kMaxScriptOutput);
  return output;
}

// Runs one script; 0 when it exited 0, else the step's result.
int RunScript(const std::filesystem::path& script,
              const std::vector<std::string>& argv,
              const std::vector<std::string>& environment,
              const std::filesystem::path& unpack_folder,
              std::chrono::microseconds time_limit) {
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the script, which gets just the copies
  // on its standard output and error.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    VLOG(1) << "pipe: " << std::strerror(errno);
    return kErrorNoPipe;
  }
  base::LaunchOptions options;
  options.fds_to_remap = {{fds[1], STDOUT_FILENO}, {fds[1], STDERR_FILENO}};
  options.environment = environment;
  options.current_directory = unpack_folder;
  // With a group of its own, the script can be ended together with the children it started.
  options.new_process_group = true;
  VLOG(1) << "Running " << base::CommandLineString(argv);
  base::Process process = base::LaunchProcess(argv, options);
  // Only the script may hold the write end, so its end (or its children's) ends the output.
  ::close(fds[1]);
  if (!process.IsValid()) {
    ::close(fds[0]);
    return kErrorScriptFailedToRun;
  }
  const int64_t now = base::MonotonicMicroseconds();
  // A negative limit becomes 0, and a huge one is cut so that adding it to `now` cannot overflow.
  const int64_t deadline =
      now + std::clamp<int64_t>(time_limit.count(), 0, std::numeric_limits<int64_t>::max() - now);
  // Reads before waiting: a script that fills the pipe would block and never exit if nobody
  // emptied it.
  const std::string output = ReadOutput(fds[0], deadline);
  ::close(fds[0]);
  VLOG(1) << "Output from " << script.filename().string() << ": " << output;

  int exit_code = 0;
  // Gets just what reading left over: after 50 of 60 seconds spent on output, 10 remain for the
  // exit.
  if (!process.WaitForExitWithTimeout(std::chrono::milliseconds(MillisecondsLeft(deadline)),
                                      &exit_code)) {
    // Left running it would go on, as root for the system scope, while its folder is removed.
    process.Terminate();
    return kErrorScriptFailedToRun;
  }
  return exit_code;
}

}  // namespace

int RunArchiveInstaller(const std::filesystem::path& existence_checker_path,
                        const std::string& ap,
                        const std::string& arguments,
                        const std::optional<std::filesystem::path>& installer_data_file,
                        UpdaterScope scope,
                        const base::Version& previous_version,
                        bool usage_stats_enabled,
                        std::chrono::microseconds time_limit,
                        const std::filesystem::path& unpack_folder) {
  std::error_code error;
  // The overload with an error code does not throw; a failed check counts as a missing folder.
  if (!std::filesystem::exists(unpack_folder, error)) {
    VLOG(1) << "File path (" << unpack_folder.string() << ") does not exist.";
    return kErrorNoUnpackFolder;
  }
  if (!IsPrivateFolder(unpack_folder)) {
    VLOG(1) << "File path (" << unpack_folder.string() << ") may be changed by other users.";
    return kErrorNoUnpackFolder;
  }
  const std::vector<std::string> environment =
      ScriptEnvironment(existence_checker_path, ap, arguments, installer_data_file, scope,
                        previous_version, usage_stats_enabled, unpack_folder);
  // Tells a folder without scripts, which is an error, from one whose scripts all succeeded.
  int scripts_run = 0;
  for (const char* name : kInstallScriptNames) {
    const std::filesystem::path script = unpack_folder / name;
    struct stat info;
    // Looked up when the script's turn comes, so an earlier script can still add, change or remove
    // a later one.
    const bool found = ::lstat(script.c_str(), &info) == 0;
    // A missing name is skipped. Another lookup error falls through to the refusal below, so a
    // script that cannot be examined is not silently left out.
    if (!found && errno == ENOENT)
      continue;
    // `info` is filled in just when the lookup succeeded, so `found` must be tested first. Mode
    // 0655 is refused, since the owner lacks the execute bit although group and others have it.
    if (!found || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0) {
      VLOG(1) << "Executable file path (" << script.string() << ") is not executable";
      return kErrorScriptNotExecutable;
    }
    const std::vector<std::string> argv = {script.string(), unpack_folder.string(),
                                           existence_checker_path.string(),
                                           previous_version.GetString()};
    // Each script gets the full limit, so six scripts at 60 seconds may take six minutes together.
    const int result = RunScript(script, argv, environment, unpack_folder, time_limit);
    if (result != 0)
      return result;
    ++scripts_run;
  }
  return scripts_run == 0 ? kErrorNoScripts : 0;
}

}  // namespace updater
