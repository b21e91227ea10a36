/*
 * Starts a web app's shim as a process of its own, telling it through switches which browser
 * process, bundle and framework to connect to. One call makes at most one launch attempt: it skips
 * missing paths, tries the first that exists and hands the untried ones to the callback, so going
 * on after a failure is the caller's decision. The callback runs exactly once, before the function
 * returns.
 */
#include "branding/app_shim_launch.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "branding/product_identity.h"
#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/mac/bundle/bundle.h"
#include "platform/mac/launch/workspace.h"

namespace branding {
namespace {

std::string Switch(const char* name, const std::string& value) {
  return "--" + std::string(name) + "=" + value;
}

}  // namespace

std::vector<std::string> ShimLaunchArguments(bool launched_after_rebuild) {
  const std::filesystem::path main_bundle = mac::MainBundlePath();
  std::shared_ptr<const mac::Bundle> framework_bundle = mac::FrameworkBundle();
  // Without a framework bundle the main bundle's path takes its place, so the switches are never
  // left empty for that reason.
  std::filesystem::path framework = framework_bundle ? framework_bundle->path() : main_bundle;
  // The library path below is built from the same variable, so it moves into the versioned folder
  // too.
  if (main_bundle.extension() != ".app")
    framework = framework / kVersionsFolderName / kVersion;
  std::vector<std::string> arguments = {
      Switch(kLaunchedByChromeProcessId, std::to_string(getpid())),
      Switch(kLaunchedByChromeBundlePath, main_bundle.string()),
      Switch(kLaunchedByChromeFrameworkBundlePath, framework.string()),
      Switch(kLaunchedByChromeFrameworkDylibPath, (framework / kFrameworkExecutableName).string()),
  };
  if (launched_after_rebuild)
    arguments.push_back("--" + std::string(kLaunchedAfterRebuild));
  return arguments;
}

void LaunchTheFirstShimThatWorksOnFileThread(std::vector<std::filesystem::path> shim_paths,
                                             bool launched_after_rebuild,
                                             ShimLaunchMode launch_mode,
                                             const std::string& app_id,
                                             ShimLaunchedCallback callback) {
  size_t first = 0;
  while (first < shim_paths.size() && !base::PathExists(shim_paths[first]))
    ++first;
  // An empty list also ends here, since first and the size are then both 0.
  if (first == shim_paths.size()) {
    VLOG(1) << "No app shim of " << app_id << " exists";
    std::move(callback).Run(std::nullopt, {});
    return;
  }
  const std::filesystem::path shim = shim_paths[first];
  // Leaves out the path about to be tried, so a caller that passes this list back in does not meet
  // the same shim again.
  std::vector<std::filesystem::path> remaining(shim_paths.begin() + first + 1, shim_paths.end());
  std::optional<pid_t> pid = mac::OpenApplication(shim, ShimLaunchArguments(launched_after_rebuild),
                                                  launch_mode == ShimLaunchMode::kNormal);
  if (!pid)
    LOG(ERROR) << "Failed to launch the app shim " << shim.string() << ": " << std::strerror(errno);
  std::move(callback).Run(pid, std::move(remaining));
}

}  // namespace branding
