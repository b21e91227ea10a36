/*
 * Turns a command line into one updater action and its exit status. UpdaterMain picks the scope,
 * then installs the running bundle, serves update requests or ends at once; KsadminMain is a
 * separate entry that runs ksadmin on the ticket stores of both scopes. Install and Serve both
 * start from the scope's install folder, and where there is none they log the reason and return 1.
 */
#include "app/velmora_updater/updater_standin.h"

#include <unistd.h>

#include <iostream>
#include <string>

#include "chrome/updater/updater_branding.h"
#include "chrome/updater/updater_names.h"
#include "chrome/updater/updater_paths.h"
#include "platform/base/logging.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/bundle/bundle.h"
#include "platform/updater/ksadmin/ksadmin.h"
#include "platform/updater/service/update_service_server.h"
#include "platform/updater/service/updater_setup.h"

namespace velmora_updater {
namespace {

using updater::UpdaterScope;

// Copies nothing until the checks have passed: the program must run from an .app bundle, a system
// install needs an effective user id of 0, and the scope must have an install folder.
int Install(UpdaterScope scope) {
  const std::filesystem::path bundle = mac::MainBundlePath();
  if (bundle.extension() != ".app") {
    LOG(ERROR) << "Not running from an app bundle: " << bundle.string();
    return 1;
  }
  if (updater::IsSystemInstall(scope) && geteuid() != 0) {
    LOG(ERROR) << "A system install needs root";
    return 1;
  }
  const std::optional<std::filesystem::path> install = updater::InstallFolderPath(scope);
  if (!install) {
    LOG(ERROR) << "No install folder";
    return 1;
  }
  std::string error;
  if (!updater::InstallUpdaterBundle({.source_bundle = bundle,
                                      .install_folder = *install,
                                      .version = updater::kUpdaterVersion,
                                      .system = updater::IsSystemInstall(scope)},
                                     &error)) {
    LOG(ERROR) << "Install failed: " << error;
    return 1;
  }
  LOG(INFO) << "Installed " << updater::kUpdaterVersion << " in " << install->string();
  return 0;
}

int Serve(UpdaterScope scope, bool internal) {
  const std::optional<std::filesystem::path> install = updater::InstallFolderPath(scope);
  if (!install) {
    LOG(ERROR) << "No install folder";
    return 1;
  }
  // Public and internal service have different bootstrap names, and the system scope checks in to
  // its own domain, so servers of different kinds or scopes don't compete for one name.
  const std::string name =
      internal ? updater::InternalServiceName(scope) : updater::PublicServiceName(scope);
  bootstrap::ReceiveRight right;
  const int result = bootstrap::CheckIn(
      name, updater::IsSystemInstall(scope) ? bootstrap::Domain::kSystem : bootstrap::Domain::kUser,
      &right);
  // Losing the race for the name counts as success, since clients can reach the server that holds
  // it.
  if (result == bootstrap::BOOTSTRAP_NAME_IN_USE)
    return 0;  // another server already answers
  if (result != bootstrap::BOOTSTRAP_SUCCESS) {
    LOG(ERROR) << "Cannot check in " << name << ": " << result;
    return 1;
  }
  updater::UpdateServiceServer server(updater::kUpdaterVersion, *install / "prefs.json",
                                      updater::IsSystemInstall(scope));
  return server.Serve(right, kServerIdleTime);
}

}  // namespace

int UpdaterMain(const base::CommandLine& command_line) {
  const UpdaterScope scope =
      command_line.HasSwitch("system") ? UpdaterScope::kSystem : UpdaterScope::kUser;
  // The first matching switch wins, so --install together with --server installs. For --server, a
  // missing or unknown --service value selects the public service.
  if (command_line.HasSwitch("install"))
    return Install(scope);
  if (command_line.HasSwitch("server"))
    return Serve(scope, command_line.GetSwitchValueASCII("service") == "update-internal");
  if (command_line.HasSwitch("wake-all") || command_line.HasSwitch("test"))
    return 0;
  std::cerr << "usage: VelmoraUpdater --install|--server|--wake-all|--test [--system]\n";
  return 1;
}

int KsadminMain(int argc, const char* const* argv) {
  // Drops the program name; argc must therefore be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  updater::ksadmin::Stores stores;
  // Each scope is looked up on its own, so a missing shim folder leaves just that store at its
  // default.
  if (const auto user = updater::KeystoneShimFolder(UpdaterScope::kUser))
    stores.user = *user / "TicketStore";
  if (const auto system = updater::KeystoneShimFolder(UpdaterScope::kSystem))
    stores.system = *system / "TicketStore";
  return updater::ksadmin::Main(args, stores, std::cerr);
}

}  // namespace velmora_updater
