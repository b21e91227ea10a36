// The workspace's launch of an application bundle.
#ifndef PLATFORM_MAC_LAUNCH_WORKSPACE_H_
#define PLATFORM_MAC_LAUNCH_WORKSPACE_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mac {

// Starts the bundle's executable, Contents/MacOS/ + its Info.plist's "CFBundleExecutable" (which
// must be a plain file name), with `arguments` after the program. Answers the new process's id, or
// nullopt (errno set) when the bundle names no executable or it cannot be started. `activate` would
// bring the application's windows to the front; there are none here.
std::optional<pid_t> OpenApplication(const std::filesystem::path& bundle_path,
                                     const std::vector<std::string>& arguments,
                                     bool activate);

}  // namespace mac

#endif  // PLATFORM_MAC_LAUNCH_WORKSPACE_H_
