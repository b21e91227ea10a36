// The browser shell's updater steps at start-up: register with the per-user updater (installing it
// from the bundle when none answers) and mark the browser active; or, with --promote-updater (the
// shell's stand-in for the About page's "promoteUpdater"), set up the system-wide updater instead.
#ifndef APP_VELMORA_BROWSER_UPDATER_STARTUP_H_
#define APP_VELMORA_BROWSER_UPDATER_STARTUP_H_

#include <optional>
#include <string>

#include "branding/updater/browser_updater_client.h"
#include "platform/base/command_line.h"

namespace velmora_shell {

inline constexpr char kPromoteUpdaterSwitch[] = "promote-updater";

struct UpdaterStartup {
  browser_updater::UpdaterSetupOutcome setup;
  bool marked_active = false;
  bool promotion_asked = false;
  std::optional<int> promotion;  // the helper's result; none when the right was refused
};

// Runs the steps on a thread pool of their own and waits for them; the hourly mark ends with it.
UpdaterStartup RunBrowserUpdaterSteps(const base::CommandLine& command_line);

// The report's lines for the steps.
std::string UpdaterReportLines(const UpdaterStartup& startup);

}  // namespace velmora_shell

#endif  // APP_VELMORA_BROWSER_UPDATER_STARTUP_H_
