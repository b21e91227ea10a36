// Stand-in for the crash handler's report database: a folder with a settings file (whose one
// setting is whether uploads are enabled) and the folders of completed and pending reports.
//   settings.dat          lines "name=value"; "uploads_enabled=0" or "=1"
//   completed/<id>.dmp    a report; "<id>.uploaded" beside it once it was uploaded
//   pending/<id>.dmp
#ifndef PLATFORM_CRASHPAD_CRASH_REPORT_DATABASE_H_
#define PLATFORM_CRASHPAD_CRASH_REPORT_DATABASE_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crashpad {

inline constexpr char kSettingsFileName[] = "settings.dat";
// The settings file is small; anything larger is not one.
inline constexpr size_t kMaxSettingsSize = 4096;

struct SettingsData {
  bool uploads_enabled = false;
};
// Strict: every line "name=value" with a known name, uploads_enabled "0" or "1"; nullopt else.
std::optional<SettingsData> ParseSettings(std::string_view text);

class CrashReportDatabase;

class Settings {
 public:
  // False when the settings cannot be read.
  bool GetUploadsEnabled(bool* enabled) const;
  // False for a database opened read-only or when the write fails.
  bool SetUploadsEnabled(bool enabled);

 private:
  friend class CrashReportDatabase;
  explicit Settings(CrashReportDatabase* database) : database_(database) {}
  CrashReportDatabase* database_;
};

struct Report {
  std::string uuid;
  int64_t creation_time = 0;  // seconds since the epoch
  bool uploaded = false;
};

class CrashReportDatabase {
 public:
  enum OperationStatus {
    kNoError = 0,
    kFileSystemError = 2,
  };

  // Opens the database in `path`, creating the folder, its report folders and the settings when
  // missing. Null when that fails.
  static std::unique_ptr<CrashReportDatabase> Initialize(const std::filesystem::path& path);
  // Opens an existing database read-only and creates nothing. Null when `path` holds none.
  static std::unique_ptr<CrashReportDatabase> InitializeWithoutCreating(
      const std::filesystem::path& path);
  // The same for the database folder open as `folder_fd`; nothing below it is reached through a
  // link. The descriptor stays the caller's.
  static std::unique_ptr<CrashReportDatabase> InitializeWithoutCreatingAt(int folder_fd);

  ~CrashReportDatabase();
  CrashReportDatabase(const CrashReportDatabase&) = delete;
  CrashReportDatabase& operator=(const CrashReportDatabase&) = delete;

  Settings* GetSettings() { return &settings_; }
  OperationStatus GetCompletedReports(std::vector<Report>* reports) const;
  OperationStatus GetPendingReports(std::vector<Report>* reports) const;

 private:
  friend class Settings;
  CrashReportDatabase(int folder_fd, std::filesystem::path writable_path);
  std::optional<SettingsData> ReadSettings() const;
  OperationStatus ListReports(const char* folder,
                              bool completed,
                              std::vector<Report>* reports) const;

  int folder_fd_;
  std::filesystem::path writable_path_;  // empty when read-only
  Settings settings_;
};

}  // namespace crashpad

#endif  // PLATFORM_CRASHPAD_CRASH_REPORT_DATABASE_H_
