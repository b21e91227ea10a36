// The launchd job that starts the active updater every hour with --wake-all.
#ifndef CHROME_UPDATER_WAKE_JOB_H_
#define CHROME_UPDATER_WAKE_JOB_H_

#include "chrome/updater/updater_scope.h"
#include "platform/mac/foundation/preferences.h"

namespace updater {

inline constexpr int kWakeJobIntervalSeconds = 3600;

// The job's dictionary: Label, ProgramArguments (the Current updater, --wake-all,
// --enable-logging, --vmodule=..., and --system for the system scope), StartInterval,
// AbandonProcessGroup and LimitLoadToSessionType. Null when the install folder is unknown.
foundation::PropertyList CreateWakeJobDictionary(UpdaterScope scope);

// Writes the job's plist and loads it, unless the plist on disk already holds that dictionary. A
// job that was there is booted out first and, when the new one cannot be written or loaded, put
// back and loaded again; a first plist that cannot be loaded is removed again. True only when the
// new job is in place and loaded (or was already).
bool RegisterWakeJob(UpdaterScope scope);

}  // namespace updater

#endif  // CHROME_UPDATER_WAKE_JOB_H_
