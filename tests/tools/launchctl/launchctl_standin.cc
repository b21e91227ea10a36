#include "tests/tools/launchctl/launchctl_standin.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace launchctl_testing {

std::vector<Call> ReadCalls(const std::filesystem::path& folder) {
  std::vector<Call> calls;
  std::ifstream in(folder / kRecordFile);
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions turns a malformed line into a discarded value, which is not an
    // object and is skipped below.
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object()) {
      continue;
    }
    Call call;
    call.args = entry.value("args", std::vector<std::string>{});
    call.uid = entry.value("uid", static_cast<uid_t>(0));
    call.file = entry.value("file", std::string());
    calls.push_back(std::move(call));
  }
  return calls;
}

bool FailSubcommand(const std::string& subcommand,
                    int exit_code,
                    int times,
                    const std::filesystem::path& folder) {
  std::error_code error;
  // An error here is not checked, because opening or flushing the file below then fails and gives
  // false.
  std::filesystem::create_directories(folder, error);
  std::ofstream out(folder / kFailFile, std::ios::app);
  out << subcommand << " " << exit_code << " " << times << "\n";
  return static_cast<bool>(out.flush());
}

bool Reset(const std::filesystem::path& folder) {
  std::error_code error;
  // Removing a missing file is no error, so resetting an unused folder succeeds.
  std::filesystem::remove(folder / kRecordFile, error);
  if (error) {
    return false;
  }
  std::filesystem::remove(folder / kFailFile, error);
  return !error;
}

}  // namespace launchctl_testing
