// Starting an installed web app's shim with the switches by which it finds its browser.
#ifndef BRANDING_APP_SHIM_LAUNCH_H_
#define BRANDING_APP_SHIM_LAUNCH_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/once_callback.h"

namespace branding {

inline constexpr char kLaunchedByChromeProcessId[] = "launched-by-chrome-process-id";
inline constexpr char kLaunchedByChromeBundlePath[] = "launched-by-chrome-bundle-path";
inline constexpr char kLaunchedByChromeFrameworkBundlePath[] =
    "launched-by-chrome-framework-bundle-path";
inline constexpr char kLaunchedByChromeFrameworkDylibPath[] =
    "launched-by-chrome-framework-dylib-path";
inline constexpr char kLaunchedAfterRebuild[] = "launched-after-rebuild";

// Whether the shim's windows come to the front.
enum class ShimLaunchMode { kNormal, kBackground };

// The shim's process id, or nothing when no process was started, and the shim paths not yet tried,
// to be tried in turn when this launch failed.
using ShimLaunchedCallback =
    base::OnceCallback<void(std::optional<pid_t> shim_pid,
                            std::vector<std::filesystem::path> remaining_paths)>;

// The shim's arguments, in order: --launched-by-chrome-process-id=<this process's id>,
// --launched-by-chrome-bundle-path=<main bundle>, --launched-by-chrome-framework-bundle-path=<the
// framework bundle in use, + "Versions/129.0.6668.1" when the main bundle is not an .app>,
// --launched-by-chrome-framework-dylib-path=<that + "Velmora Framework"> and, after a rebuild,
// --launched-after-rebuild.
std::vector<std::string> ShimLaunchArguments(bool launched_after_rebuild);

// Drops the shim paths that do not exist from the front of `shim_paths` and launches the first one
// left with ShimLaunchArguments; `callback` gets its process id (nothing when none is left or the
// launch failed) and the paths after it. `app_id` names the app in the log.
void LaunchTheFirstShimThatWorksOnFileThread(std::vector<std::filesystem::path> shim_paths,
                                             bool launched_after_rebuild,
                                             ShimLaunchMode launch_mode,
                                             const std::string& app_id,
                                             ShimLaunchedCallback callback);

}  // namespace branding

#endif  // BRANDING_APP_SHIM_LAUNCH_H_
