// The updater's crash reporting: the handler it starts for itself, and whether its reports may be
// uploaded. Uploads are switched on when the installer's tag, the usage-statistics variable or one
// of the product's apps allows them, and never switched off here.
#ifndef CHROME_UPDATER_CRASH_REPORTING_H_
#define CHROME_UPDATER_CRASH_REPORTING_H_

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chrome/updater/updater_scope.h"
#include "platform/crashpad/crash_report_database.h"

namespace updater {

// The install folder's "Crashpad" folder, created when missing; empty when that fails.
std::optional<std::filesystem::path> EnsureCrashDatabaseFolder(UpdaterScope scope);

// Holds the updater's own crash database.
class CrashClient {
 public:
  explicit CrashClient(std::filesystem::path database_folder);
  ~CrashClient();
  // Opens the database, creating it when missing; false when it cannot be opened.
  bool OpenCrashDatabase();
  // Null before a successful OpenCrashDatabase.
  crashpad::CrashReportDatabase* database() { return database_.get(); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<crashpad::CrashReportDatabase> database_;
};

// Starts the crash handler (the running executable in its handler mode) for the scope's database
// with the annotations "prod" and "ver" = `version`. Logs and starts nothing when the database
// folder cannot be made. At most once per process.
void LaunchCrashHandler(UpdaterScope scope, const std::string& version);

// Opens `client`'s database, logs the reports left from earlier runs and switches uploads on when
// there is consent; false only when the database cannot be opened. At most once per process.
bool ConfigureCrashUploads(CrashClient* client, UpdaterScope scope);

// Whether a crash database of one of the product's apps under `application_support` + "Velmora"
// has uploads enabled; the updater's own folder does not count. Reads only, creates nothing and
// follows no link below `application_support`.
bool AnyAppAllowsCrashUploads(const std::filesystem::path& application_support);

// For the user scope AnyAppAllowsCrashUploads of the user's Application Support folder; for the
// system scope that of every home folder in the local Users folder, counting a database only when
// its folder belongs to the owner of that home folder, and never a home folder that others may
// write. `app_ids` is not consulted.
bool AnyAppAllowsUsageStats(const std::vector<std::string>& app_ids, UpdaterScope scope);

}  // namespace updater

#endif  // CHROME_UPDATER_CRASH_REPORTING_H_
