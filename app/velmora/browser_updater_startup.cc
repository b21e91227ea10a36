/*
 * Runs the updater steps on a thread pool, blocks until they have answered and turns the results
 * into report lines. Each step answers through a promise on the stack of RunBrowserUpdaterSteps,
 * which waits on the matching future before it returns. With the promotion switch only the
 * system-wide set-up runs; otherwise registration and the active mark are both started before
 * either is waited for. promotion_asked records which path was taken, and UpdaterReportLines reads
 * only the fields that path filled.
 */
#include "app/velmora/browser_updater_startup.h"

#include <cstdlib>
#include <future>
#include <sstream>

#include "branding/updater/browser_updater_helper_client.h"
#include "platform/base/logging.h"
#include "platform/base/thread_pool.h"

namespace velmora_shell {
namespace {

// The platform's logging switch: --v=N shows verbose messages up to level N.
void SetVerboseLevelFromSwitch(const base::CommandLine& command_line) {
  // Without the switch the level stays as it is. atoi gives 0 for text that is not a number, so
  // --v=abc sets level 0.
  const std::string level = command_line.GetSwitchValueASCII("v");
  if (!level.empty())
    logging::SetVerboseLevel(std::atoi(level.c_str()));
}

}  // namespace

UpdaterStartup RunBrowserUpdaterSteps(const base::CommandLine& command_line) {
  SetVerboseLevelFromSwitch(command_line);
  // Has to exist before the steps below post their work. It is declared before the promises and so
  // is destroyed after them.
  base::ScopedThreadPool pool;
  UpdaterStartup startup;

  // The About page's action comes in place of the start-up steps, so that a shell run as root for
  // it does not also set up root's own per-user updater.
  if (command_line.HasSwitch(kPromoteUpdaterSwitch)) {
    startup.promotion_asked = true;
    // The callback gets a bare pointer to this local. The get below blocks until a value is set,
    // so the promise is still there when the callback runs; a callback that never came would block
    // the start for good.
    std::promise<std::optional<int>> promotion;
    browser_updater::InstallHelperAndSetUpSystemUpdater(
        base::BindOnce([](std::promise<std::optional<int>>* promotion,
                          std::optional<int> result) { promotion->set_value(result); },
                       &promotion));
    startup.promotion = promotion.get_future().get();
    return startup;
  }

  std::promise<browser_updater::UpdaterSetupOutcome> setup;
  browser_updater::InstallUpdaterAndRegisterBrowser(base::BindOnce(
      [](std::promise<browser_updater::UpdaterSetupOutcome>* setup,
         browser_updater::UpdaterSetupOutcome outcome) { setup->set_value(outcome); },
      &setup));
  std::promise<bool> active;
  base::ThreadPool::PostTask(base::BindOnce(
      [](std::promise<bool>* active) { active->set_value(browser_updater::SetActive()); },
      &active));
  // Both steps are under way by now, so they can overlap and the order of the two waits does not
  // change the result.
  startup.setup = setup.get_future().get();
  startup.marked_active = active.get_future().get();
  return startup;
}

std::string UpdaterReportLines(const UpdaterStartup& startup) {
  std::ostringstream lines;
  if (startup.promotion_asked) {
    lines << "  system updater:       ";
    // Tests whether there is a result, not its value: an optional holding 0 is true here and goes
    // on to "set up".
    if (!startup.promotion)
      lines << "not authorized";
    else if (*startup.promotion == 0)
      lines << "set up";
    else
      lines << "failed (result " << *startup.promotion << ")";
    lines << '\n';
    return lines.str();
  }
  lines << "  updater:              ";
  // A failed install hides the registration result. Otherwise registration 0 with `installed` set
  // reads "installed from the bundle, registered", and registration 5 without it reads
  // "registration failed (5)".
  if (startup.setup.install_failed)
    lines << "not installed (the install from the bundle failed)";
  else if (startup.setup.registration == 0)
    lines << (startup.setup.installed ? "installed from the bundle, registered" : "registered");
  else
    lines << (startup.setup.installed ? "installed from the bundle, " : "")
          << "registration failed (" << startup.setup.registration << ")";
  lines << " as " << browser_updater::UpdaterAppId() << '\n';
  lines << "  marked active:        " << (startup.marked_active ? "yes" : "no") << '\n';
  return lines.str();
}

}  // namespace velmora_shell
