/*
 * Looks up a bundle's executable in its Info.plist and launches it from Contents/MacOS with the
 * caller's arguments.
 */
#include "platform/mac/launch/workspace.h"

#include <errno.h>

#include "platform/base/launch.h"
#include "platform/base/regular_file.h"
#include "platform/mac/bundle/bundle.h"

namespace mac {

std::optional<pid_t> OpenApplication(const std::filesystem::path& bundle_path,
                                     const std::vector<std::string>& arguments,
                                     bool activate) {
  std::shared_ptr<const Bundle> bundle = Bundle::Open(bundle_path);
  std::optional<std::string> executable =
      bundle ? bundle->GetString("CFBundleExecutable") : std::nullopt;
  // A bundle that does not open, a missing key and an unsuitable name all end here with ENOEXEC.
  // The name is joined to a path below, where something like "../../x" would lead out of
  // Contents/MacOS.
  if (!executable || !base::IsPlainFileName(*executable)) {
    errno = ENOEXEC;
    return std::nullopt;
  }
  const std::filesystem::path program = bundle_path / "Contents" / "MacOS" / *executable;
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  base::Process process = base::LaunchProcess(argv);
  if (!process.IsValid())
    return std::nullopt;
  return process.Pid();
}

}  // namespace mac
