// Stand-in for the crash handler's client: starts the out-of-process handler.
#ifndef PLATFORM_CRASHPAD_CRASHPAD_CLIENT_H_
#define PLATFORM_CRASHPAD_CRASHPAD_CLIENT_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace crashpad {

class CrashpadClient {
 public:
  // Starts `handler` detached with "--database=" `database`, "--metrics-dir=" `metrics_dir` (when
  // not empty), "--url=" `url` (when not empty), one "--annotation=NAME=VALUE" per annotation, then
  // `arguments`. With `restartable` the handler is told to restart itself ("--restartable"). The
  // stand-in does not wait for the handler to come up; true when it started.
  bool StartHandler(const std::filesystem::path& handler,
                    const std::filesystem::path& database,
                    const std::filesystem::path& metrics_dir,
                    const std::string& url,
                    const std::map<std::string, std::string>& annotations,
                    const std::vector<std::string>& arguments,
                    bool restartable,
                    bool asynchronous_start);
};

}  // namespace crashpad

#endif  // PLATFORM_CRASHPAD_CRASHPAD_CLIENT_H_
