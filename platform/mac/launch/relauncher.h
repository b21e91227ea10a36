// The platform's relauncher: a helper executable started with "--type=relauncher", its own
// arguments, a separator and then the command line of the program it is to start once the browser
// has gone.
#ifndef PLATFORM_MAC_LAUNCH_RELAUNCHER_H_
#define PLATFORM_MAC_LAUNCH_RELAUNCHER_H_

#include <filesystem>
#include <string>
#include <vector>

namespace mac::relauncher {

inline constexpr char kRelauncherTypeArg[] = "--type=relauncher";
// Ends the relauncher's own arguments; the program to start follows.
inline constexpr char kRelauncherArgSeparator[] = "---";

// The helper's whole command line: helper, kRelauncherTypeArg, `relauncher_args`,
// kRelauncherArgSeparator, `args`.
std::vector<std::string> RelauncherCommandLine(const std::filesystem::path& helper,
                                               const std::vector<std::string>& relauncher_args,
                                               const std::vector<std::string>& args);

// Starts `helper` with RelauncherCommandLine in a process group of its own, passing each argument
// as it stands. True when the helper was started; it is not waited for.
bool RelaunchAppWithHelper(const std::filesystem::path& helper,
                           const std::vector<std::string>& relauncher_args,
                           const std::vector<std::string>& args);

}  // namespace mac::relauncher

#endif  // PLATFORM_MAC_LAUNCH_RELAUNCHER_H_
