// Test helpers for programs the browser starts: the argv recorder's record, waited for.
#ifndef BRANDING_LAUNCH_TEST_UTIL_H_
#define BRANDING_LAUNCH_TEST_UTIL_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/file_util.h"

namespace branding {

// The command line that argv_recorder wrote to `record`, once it has appeared; nullopt when it did
// not within ten seconds.
inline std::optional<std::vector<std::string>> WaitForRecordedArgv(
    const std::filesystem::path& record) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(record)) {
    if (std::chrono::steady_clock::now() > deadline)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::optional<std::string> content = base::ReadFileToString(record);
  if (!content)
    return std::nullopt;
  std::vector<std::string> argv;
  size_t start = 0;
  for (size_t end; (end = content->find('\0', start)) != std::string::npos; start = end + 1)
    argv.push_back(content->substr(start, end - start));
  return argv;
}

}  // namespace branding

#endif  // BRANDING_LAUNCH_TEST_UTIL_H_
