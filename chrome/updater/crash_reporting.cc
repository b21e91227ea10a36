/*
 * Starts the updater's crash handler, opens its crash database and switches uploads on once
 * consent is found. Consent is looked for in the installer's tag, then an environment variable,
 * then the crash settings of the product's apps. That last search walks the folders through open
 * descriptors, each opened relative to its parent, so the checks and the later reads concern the
 * same folder even if a path is changed meanwhile. Launching the handler and configuring uploads
 * do not call each other; both report trouble through the log or the return value.
 */
#include "chrome/updater/crash_reporting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "chrome/updater/updater_branding.h"
#include "chrome/updater/updater_constants.h"
#include "chrome/updater/updater_paths.h"
#include "platform/base/command_line.h"
#include "platform/base/environment.h"
#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/path_service.h"
#include "platform/crashpad/crashpad_client.h"
#include "platform/mac/foundation/search_paths.h"
#include "platform/updater/platform_constants.h"
#include "platform/updater/tag.h"

namespace updater {
namespace {

// Owns one descriptor.
class ScopedFd {
 public:
  // Takes over the descriptor. A negative value, as a failed open returns, is allowed and means
  // there is nothing to close.
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  // A copy would close the same descriptor twice. Functions can still return a ScopedFd by value
  // because the result is constructed directly in the caller's variable.
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  bool is_valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The folder `name` of the folder `parent`, opened only when it is a folder and not a link.
ScopedFd OpenSubfolder(int parent, const char* name) {
  // O_NOFOLLOW guards only the last path component, so `name` must be a single component; callers
  // descend one level at a time for that reason. O_CLOEXEC keeps the descriptor from programs
  // started later.
  return ScopedFd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names in the folder, without "." and "..".
std::vector<std::string> FolderEntries(int folder) {
  std::vector<std::string> names;
  // The directory stream takes over the descriptor it is given and closedir closes it, so it gets
  // a duplicate and the caller's own stays usable. If no stream can be made, the duplicate is
  // closed by hand and the list is empty.
  const int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0)
      ::close(fd);
    return names;
  }
  ::rewinddir(dir);
  // A duplicate shares its read position with the original, hence the rewind before this loop:
  // without it, a second listing of the same folder could start where the first one ended.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// AnyAppAllowsCrashUploads below the open Application Support folder; with `owner`, a database
// counts only when its folder belongs to that user.
bool AnyAppAllowsCrashUploadsAt(int application_support, std::optional<uid_t> owner) {
  const ScopedFd company = OpenSubfolder(application_support, kCompanyShortName);
  if (!company.is_valid())
    return false;
  for (const std::string& name : FolderEntries(company.get())) {
    // Skips the updater's own folder, so that uploads enabled for the updater itself are not taken
    // for an app's consent.
    if (name == kProductFullName)
      continue;
    const ScopedFd app = OpenSubfolder(company.get(), name.c_str());
    if (!app.is_valid())
      continue;
    const ScopedFd crashpad = OpenSubfolder(app.get(), "Crashpad");
    // `info` may be read only after fstat succeeds, and the order of the conditions below ensures
    // that. With an owner of 501, for example, a "Crashpad" folder belonging to 502 is passed over
    // and the next app is tried.
    struct stat info;
    if (!crashpad.is_valid() || ::fstat(crashpad.get(), &info) != 0 ||
        (owner && info.st_uid != *owner))
      continue;
    // Opens existing databases only, so looking for consent leaves no new files in an app's
    // folder.
    std::unique_ptr<crashpad::CrashReportDatabase> database =
        crashpad::CrashReportDatabase::InitializeWithoutCreatingAt(crashpad.get());
    // Starts as false and must be set by a successful read, so a missing database or unreadable
    // settings count as no consent.
    bool enabled = false;
    if (database && database->GetSettings()->GetUploadsEnabled(&enabled) && enabled)
      return true;
  }
  return false;
}

// A failed fetch is logged and goes no further, so the caller carries on with the other list and
// with the upload setting.
void LogReports(crashpad::CrashReportDatabase* database, bool completed) {
  const char* kind = completed ? "completed" : "pending";
  std::vector<crashpad::Report> reports;
  const crashpad::CrashReportDatabase::OperationStatus status =
      completed ? database->GetCompletedReports(&reports) : database->GetPendingReports(&reports);
  if (status != crashpad::CrashReportDatabase::kNoError) {
    LOG(ERROR) << "Failed to fetch " << kind << " crash reports: " << status;
    return;
  }
  VLOG(1) << "Found " << reports.size() << " " << kind << " crash reports";
  for (const crashpad::Report& report : reports) {
    VLOG(1) << "Crash report " << report.uuid << ", created " << report.creation_time
            << (completed ? (report.uploaded ? ", uploaded" : ", not uploaded") : "");
  }
}

bool HasUsageStatsConsent(UpdaterScope scope) {
  // Stands in when the process has no command line, because the tag lookup needs one to read.
  // Being static, it is built once and outlives each call.
  static const base::CommandLine kEmpty(std::vector<std::string>{""});
  const base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
  const std::optional<tagging::TagArgs> tag =
      tagging::GetTagArgs(command_line ? *command_line : kEmpty);
  // A tag that is absent or silent about usage statistics does not refuse consent; it only passes
  // the question on to the next source.
  if (tag && tag->usage_stats_enable.value_or(false))
    return true;
  // Only the exact text "1" counts; "true" or "yes" would not. The folders are searched only if
  // this fails too.
  if (base::GetEnvVar(kUsageStatsEnvironmentVariable) == "1")
    return true;
  return AnyAppAllowsUsageStats({kPlatformUpdaterAppId, kLegacyUpdaterAppId}, scope);
}

}  // namespace

std::optional<std::filesystem::path> EnsureCrashDatabaseFolder(UpdaterScope scope) {
  std::optional<std::filesystem::path> install = InstallFolderPath(scope);
  if (!install)
    return std::nullopt;
  const std::filesystem::path folder = *install / "Crashpad";
  if (!base::CreateDirectory(folder))
    return std::nullopt;
  return folder;
}

CrashClient::CrashClient(std::filesystem::path database_folder)
    : folder_(std::move(database_folder)) {}

CrashClient::~CrashClient() = default;

bool CrashClient::OpenCrashDatabase() {
  // A database that is already open is kept, so pointers handed out by database() survive a
  // repeated call. After a failure the pointer is still null and the next call tries again.
  if (!database_)
    database_ = crashpad::CrashReportDatabase::Initialize(folder_);
  return database_ != nullptr;
}

void LaunchCrashHandler(UpdaterScope scope, const std::string& version) {
  std::filesystem::path handler;
  base::PathService::Get(base::FILE_EXE, &handler);
  const std::optional<std::filesystem::path> database = EnsureCrashDatabaseFolder(scope);
  if (!database) {
    LOG(ERROR) << "Failed to get the database path.";
    return;
  }
  const std::map<std::string, std::string> annotations = {{"ver", version},
                                                          {"prod", kProductFullName}};
  std::vector<std::string> arguments = {"--crash-handler"};
  // The handler is a separate process that knows only its arguments, so the system scope has to be
  // passed on explicitly.
  const bool system = IsSystemInstall(scope);
  if (system)
    arguments.push_back("--system");
  const base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
  if (command_line && command_line->HasSwitch("monitor-self")) {
    arguments.push_back("--monitor-self");
    // Self-monitoring starts a second handler to watch the first. This argument hands "--system"
    // on to that one, which would not otherwise receive it.
    if (system)
      arguments.push_back("--monitor-self-argument=--system");
  }
  crashpad::CrashpadClient client;
  // The same folder serves as the database and as the metrics directory. With a synchronous start,
  // the result is known when the call returns, so the messages below describe the actual outcome.
  if (client.StartHandler(handler, *database, *database, UpdaterConstants().CrashUploadURL().spec(),
                          annotations, arguments, /*restartable=*/true,
                          /*asynchronous_start=*/false)) {
    VLOG(1) << "Crash handler launched and ready.";
  } else {
    VLOG(1) << "Failed to start handler.";
  }
}

bool ConfigureCrashUploads(CrashClient* client, UpdaterScope scope) {
  // Must come first: database() is null until the open succeeds, and everything below uses it.
  if (!client->OpenCrashDatabase())
    return false;
  crashpad::CrashReportDatabase* database = client->database();
  LogReports(database, /*completed=*/true);
  LogReports(database, /*completed=*/false);
  // Consent only ever switches uploads on; a withdrawn one leaves them as they are.
  if (HasUsageStatsConsent(scope))
    database->GetSettings()->SetUploadsEnabled(true);
  // True means only that the database is open; it is also returned when there is no consent or
  // when reports could not be listed.
  return true;
}

bool AnyAppAllowsCrashUploads(const std::filesystem::path& application_support) {
  // Opened without O_NOFOLLOW, so the given path may itself be a link; only the levels below
  // refuse links. No owner is passed, so any owner's database counts here.
  const ScopedFd folder(::open(application_support.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return folder.is_valid() && AnyAppAllowsCrashUploadsAt(folder.get(), std::nullopt);
}

bool AnyAppAllowsUsageStats(const std::vector<std::string>& app_ids, UpdaterScope scope) {
  if (!IsSystemInstall(scope)) {
    const std::optional<std::filesystem::path> application_support =
        foundation::FirstSearchPathFolder(foundation::NSApplicationSupportDirectory,
                                          foundation::NSUserDomainMask);
    return application_support && AnyAppAllowsCrashUploads(*application_support);
  }
  const std::optional<std::filesystem::path> users_path =
      foundation::FirstSearchPathFolder(foundation::NSUserDirectory, foundation::NSLocalDomainMask);
  if (!users_path)
    return false;
  const ScopedFd users(::open(users_path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!users.is_valid())
    return false;
  for (const std::string& name : FolderEntries(users.get())) {
    const ScopedFd home = OpenSubfolder(users.get(), name.c_str());
    // The owner recorded here is the one each database folder must match further down. As for the
    // permission test, mode 0755 passes, while 0775 leaves the group write bit 020 set and the
    // folder is skipped.
    struct stat info;
    // A home folder that others may write (such as Shared) proves nothing about its owner.
    if (!home.is_valid() || ::fstat(home.get(), &info) != 0 ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      continue;
    const ScopedFd library = OpenSubfolder(home.get(), "Library");
    // An invalid descriptor stands for a missing "Library", so both missing levels are handled by
    // the single check below and the loop moves on to the next home folder.
    const ScopedFd application_support =
        library.is_valid() ? OpenSubfolder(library.get(), "Application Support") : ScopedFd(-1);
    if (application_support.is_valid() &&
        AnyAppAllowsCrashUploadsAt(application_support.get(), info.st_uid))
      return true;
  }
  return false;
}

}  // namespace updater
