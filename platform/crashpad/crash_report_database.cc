/*
 * Reads and writes a crash database folder through a descriptor held for the object's lifetime.
 * The factories open the folder and differ in what they may create; one that may write also stores
 * the path, and an empty path marks the database read-only. Settings calls back into its database,
 * which reads the file afresh on each call and passes the text to a strict parser. Both report
 * listings share one directory scan.
 */
#include "platform/crashpad/crash_report_database.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/file_util.h"

namespace crashpad {
namespace {

constexpr char kCompleted[] = "completed";
constexpr char kPending[] = "pending";
constexpr char kReportSuffix[] = ".dmp";
constexpr char kUploadedSuffix[] = ".uploaded";

std::string SettingsText(const SettingsData& data) {
  return std::string("uploads_enabled=") + (data.uploads_enabled ? "1" : "0") + "\n";
}

// The suffix must be shorter than the text, so a file named just ".dmp" is no report and a
// report's id is never empty.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::optional<SettingsData> ParseSettings(std::string_view text) {
  SettingsData data;
  bool seen = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
      return std::nullopt;  // every line ends with a newline
    const std::string_view line = text.substr(0, end);
    // Drops the line with its newline. "uploads_enabled=1\n" thus leaves nothing and ends the
    // loop, while a further "\n" leaves an empty line, which is refused.
    text.remove_prefix(end + 1);
    if (line == "uploads_enabled=0" || line == "uploads_enabled=1") {
      // A repeated setting is refused even when both values agree.
      if (seen)
        return std::nullopt;
      seen = true;
      data.uploads_enabled = line.back() == '1';
      continue;
    }
    return std::nullopt;
  }
  // Reached with nothing seen only for empty text, which is also what ReadSettings passes on after
  // a failed read.
  if (!seen)
    return std::nullopt;
  return data;
}

bool Settings::GetUploadsEnabled(bool* enabled) const {
  // On failure `*enabled` is left as the caller set it.
  const std::optional<SettingsData> data = database_->ReadSettings();
  if (!data)
    return false;
  *enabled = data->uploads_enabled;
  return true;
}

bool Settings::SetUploadsEnabled(bool enabled) {
  if (database_->writable_path_.empty())
    return false;
  // Settings that cannot be read count as the defaults here, so the write replaces them with a
  // valid file.
  SettingsData data = database_->ReadSettings().value_or(SettingsData());
  data.uploads_enabled = enabled;
  return base::WriteFileAtomically(database_->writable_path_ / kSettingsFileName,
                                   SettingsText(data));
}

// `settings_` points back to this object, so a pointer from GetSettings is good only while the
// database lives.
CrashReportDatabase::CrashReportDatabase(int folder_fd, std::filesystem::path writable_path)
    : folder_fd_(folder_fd), writable_path_(std::move(writable_path)), settings_(this) {}

CrashReportDatabase::~CrashReportDatabase() {
  ::close(folder_fd_);
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::Initialize(
    const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  for (const char* folder : {kCompleted, kPending})
    std::filesystem::create_directory(path / folder, error);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  std::unique_ptr<CrashReportDatabase> database(new CrashReportDatabase(fd, path));
  // Defaults are written only when no valid settings are found, so opening an existing database
  // keeps its flag.
  if (!database->ReadSettings() &&
      !base::WriteFileAtomically(path / kSettingsFileName, SettingsText(SettingsData()))) {
    return nullptr;
  }
  return database;
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::InitializeWithoutCreating(
    const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  // The callee works on its own duplicate, so this descriptor is closed whether or not it
  // succeeded.
  std::unique_ptr<CrashReportDatabase> database = InitializeWithoutCreatingAt(fd);
  ::close(fd);
  return database;
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::InitializeWithoutCreatingAt(
    int folder_fd) {
  const int fd = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return nullptr;
  // From here the object owns `fd`, and the early return below closes it through the destructor.
  std::unique_ptr<CrashReportDatabase> database(new CrashReportDatabase(fd, {}));
  // A folder without settings holds no database.
  struct stat info;
  // Only the file's presence and type are checked; content that does not parse shows up later,
  // when GetUploadsEnabled returns false.
  if (::fstatat(fd, kSettingsFileName, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    return nullptr;
  return database;
}

std::optional<SettingsData> CrashReportDatabase::ReadSettings() const {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The type is then checked on
  // the opened descriptor, so it is that of the file being read.
  const int fd =
      ::openat(folder_fd_, kSettingsFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  struct stat info;
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<size_t>(info.st_size) <= kMaxSettingsSize) {
    // One byte of room beyond the limit reveals a file that grew after fstat: 4097 bytes read
    // means too large.
    text.resize(kMaxSettingsSize + 1);
    const ssize_t got = ::read(fd, text.data(), text.size());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  ::close(fd);
  if (text.size() > kMaxSettingsSize)
    return std::nullopt;
  return ParseSettings(text);
}

CrashReportDatabase::OperationStatus CrashReportDatabase::ListReports(
    const char* folder,
    bool completed,
    std::vector<Report>* reports) const {
  reports->clear();
  const int fd = ::openat(folder_fd_, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return kFileSystemError;
  // On success the stream takes over `fd`, and closedir closes it; only on failure is it still
  // ours to close.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return kFileSystemError;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    struct stat info;
    if (!EndsWith(name, kReportSuffix) ||
        ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
      continue;
    Report report;
    // sizeof counts the terminating NUL, hence the 1 added back: "a.dmp" gives 5 - 5 + 1 = 1
    // character, "a".
    report.uuid = name.substr(0, name.size() - sizeof(kReportSuffix) + 1);
    // Copied before the marker lookup below reuses `info`.
    report.creation_time = info.st_mtime;
    if (completed) {
      const std::string marker = report.uuid + kUploadedSuffix;
      // The marker's existence is enough; its content is not read.
      report.uploaded = ::fstatat(fd, marker.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
    reports->push_back(std::move(report));
  }
  ::closedir(dir);
  return kNoError;
}

CrashReportDatabase::OperationStatus CrashReportDatabase::GetCompletedReports(
    std::vector<Report>* reports) const {
  return ListReports(kCompleted, true, reports);
}

CrashReportDatabase::OperationStatus CrashReportDatabase::GetPendingReports(
    std::vector<Report>* reports) const {
  return ListReports(kPending, false, reports);
}

}  // namespace crashpad
