#include "platform/mac/launch/workspace.h"

#include <errno.h>

#include "platform/base/regular_file.h"
#include "platform/mac/bundle/bundle.h"
#include "platform/mac/launch/spawn_program.h"

namespace mac {

std::optional<pid_t> OpenApplication(const std::filesystem::path& bundle_path,
                                     const std::vector<std::string>& arguments,
                                     bool activate) {
  std::shared_ptr<const Bundle> bundle = Bundle::Open(bundle_path);
  std::optional<std::string> executable =
      bundle ? bundle->GetString("CFBundleExecutable") : std::nullopt;
  if (!executable || !base::IsPlainFileName(*executable)) {
    errno = ENOEXEC;
    return std::nullopt;
  }
  const std::filesystem::path program = bundle_path / "Contents" / "MacOS" / *executable;
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return SpawnProgram(program, argv, /*new_session=*/false);
}

}  // namespace mac
