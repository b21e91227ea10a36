/*
 * Builds two command lines, one for the installed copy's helper and one for the browser that it is
 * to start, and hands both to the relauncher.
 */
#include "branding/install_relaunch.h"

#include "branding/product_identity.h"
#include "platform/base/path_service.h"
#include "platform/mac/launch/relauncher.h"

namespace branding {
namespace {

constexpr char kDmgDeviceSwitch[] = "dmg-device";

}  // namespace

std::filesystem::path InstalledHelperExecutable(const std::filesystem::path& installed_app_path) {
  // The folder is named by this build's own version, so the helper is found only if the installed
  // copy has the same version.
  return installed_app_path / "Contents/Frameworks" / kFrameworkFolderName / kVersionsFolderName /
         kVersion / kHelpersFolderName / kHelperExecutablePath;
}

std::vector<std::string> RelaunchedBrowserArguments(const std::filesystem::path& installed_app_path,
                                                    const base::CommandLine& running) {
  std::vector<std::string> args = running.argv();
  std::filesystem::path exe;
  // Falls back to the program on the command line when the executable's path is unknown or has no
  // file name.
  if (!base::PathService::Get(base::FILE_EXE, &exe) || exe.filename().empty())
    exe = running.GetProgram();
  // Only the file name is taken from the running copy: ".../Velmora.app/Contents/MacOS/Velmora" on
  // the disk image becomes the same program inside the installed app.
  args[0] = (installed_app_path / "Contents/MacOS" / exe.filename()).string();
  return args;
}

bool RelaunchInstalledBrowser(const std::filesystem::path& installed_app_path,
                              std::string_view dmg_bsd_device_name) {
  std::vector<std::string> relauncher_args;
  if (!dmg_bsd_device_name.empty()) {
    relauncher_args.push_back("--" + std::string(kDmgDeviceSwitch) + "=" +
                              std::string(dmg_bsd_device_name));
  }
  return mac::relauncher::RelaunchAppWithHelper(
      InstalledHelperExecutable(installed_app_path), relauncher_args,
      RelaunchedBrowserArguments(installed_app_path, *base::CommandLine::ForCurrentProcess()));
}

}  // namespace branding
