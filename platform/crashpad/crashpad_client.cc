/*
 * Builds the handler's command line and launches it, reporting only whether the process started.
 * Nothing here keeps the process handle or follows the handler afterwards.
 */
#include "platform/crashpad/crashpad_client.h"

#include "platform/base/launch.h"

namespace crashpad {

bool CrashpadClient::StartHandler(const std::filesystem::path& handler,
                                  const std::filesystem::path& database,
                                  const std::filesystem::path& metrics_dir,
                                  const std::string& url,
                                  const std::map<std::string, std::string>& annotations,
                                  const std::vector<std::string>& arguments,
                                  bool restartable,
                                  bool asynchronous_start) {
  std::vector<std::string> argv = {handler.string(), "--database=" + database.string()};
  if (!metrics_dir.empty())
    argv.push_back("--metrics-dir=" + metrics_dir.string());
  if (!url.empty())
    argv.push_back("--url=" + url);
  // The map iterates in name order, so the same annotations give the same command line whatever
  // order they were added in.
  for (const auto& [name, value] : annotations)
    argv.push_back("--annotation=" + name + "=" + value);
  if (restartable)
    argv.push_back("--restartable");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  base::LaunchOptions options;
  // In a group of its own, the handler is not reached by signals sent to the launcher's group.
  options.new_process_group = true;
  return base::LaunchProcess(argv, options).IsValid();
}

}  // namespace crashpad
