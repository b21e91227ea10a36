/*
 * Joins the helper, its own arguments and the command line to start later into one argument list,
 * and launches the helper with it.
 */
#include "platform/mac/launch/relauncher.h"

#include "platform/base/launch.h"

namespace mac::relauncher {

std::vector<std::string> RelauncherCommandLine(const std::filesystem::path& helper,
                                               const std::vector<std::string>& relauncher_args,
                                               const std::vector<std::string>& args) {
  std::vector<std::string> argv = {helper.string(), kRelauncherTypeArg};
  argv.insert(argv.end(), relauncher_args.begin(), relauncher_args.end());
  // Added even when either list is empty. Nothing is escaped: a "---" in `args` comes after this
  // one and does no harm to the split, but one in `relauncher_args` would come first and look like
  // the end.
  argv.push_back(kRelauncherArgSeparator);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

bool RelaunchAppWithHelper(const std::filesystem::path& helper,
                           const std::vector<std::string>& relauncher_args,
                           const std::vector<std::string>& args) {
  // A group of its own, so that the browser's group ending does not take the relauncher along.
  base::LaunchOptions options;
  options.new_process_group = true;
  return base::LaunchProcess(RelauncherCommandLine(helper, relauncher_args, args), options)
      .IsValid();
}

}  // namespace mac::relauncher
