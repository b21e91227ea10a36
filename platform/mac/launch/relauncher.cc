#include "platform/mac/launch/relauncher.h"

#include "platform/mac/launch/spawn_program.h"

namespace mac::relauncher {

std::vector<std::string> RelauncherCommandLine(const std::filesystem::path& helper,
                                               const std::vector<std::string>& relauncher_args,
                                               const std::vector<std::string>& args) {
  std::vector<std::string> argv = {helper.string(), kRelauncherTypeArg};
  argv.insert(argv.end(), relauncher_args.begin(), relauncher_args.end());
  argv.push_back(kRelauncherArgSeparator);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

bool RelaunchAppWithHelper(const std::filesystem::path& helper,
                           const std::vector<std::string>& relauncher_args,
                           const std::vector<std::string>& args) {
  return SpawnProgram(helper, RelauncherCommandLine(helper, relauncher_args, args),
                      /*new_session=*/true)
      .has_value();
}

}  // namespace mac::relauncher
