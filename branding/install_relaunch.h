// The relaunch of the browser from its installed copy after it was installed from a disk image.
#ifndef BRANDING_INSTALL_RELAUNCH_H_
#define BRANDING_INSTALL_RELAUNCH_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/command_line.h"

namespace branding {

// The installed copy's helper executable: installed app + "Contents/Frameworks" +
// "Velmora Framework.framework" + "Versions" + "129.0.6668.1" + "Helpers" +
// "Velmora Helper.app/Contents/MacOS/Velmora Helper".
std::filesystem::path InstalledHelperExecutable(const std::filesystem::path& installed_app_path);

// The command line of the relaunched browser: `running`, argument for argument, except that the
// program is the installed copy's executable (installed app + "Contents/MacOS" + the running
// executable's file name), so the disk image is not started again.
std::vector<std::string> RelaunchedBrowserArguments(const std::filesystem::path& installed_app_path,
                                                    const base::CommandLine& running);

// Hands the installed copy's helper to the relauncher, with "--dmg-device=" + the device name
// when one is given, to start RelaunchedBrowserArguments of this process's command line. True
// when the relauncher was started.
bool RelaunchInstalledBrowser(const std::filesystem::path& installed_app_path,
                              std::string_view dmg_bsd_device_name);

}  // namespace branding

#endif  // BRANDING_INSTALL_RELAUNCH_H_
