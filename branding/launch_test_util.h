// Test helper for programs the browser starts: the argv recorder's record, waited for.
#ifndef BRANDING_LAUNCH_TEST_UTIL_H_
#define BRANDING_LAUNCH_TEST_UTIL_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/file_util.h"
#include "tests/support/wait.h"

namespace branding {

// The command line that argv_recorder wrote to `record`, once it has appeared; nullopt, with the
// wait's failure added to the test, when it did not.
inline std::optional<std::vector<std::string>> WaitForRecordedArgv(
    const std::filesystem::path& record) {
  const testing::AssertionResult appeared =
      test_support::WaitUntil("the started program's record " + record.string(),
                              [&record] { return std::filesystem::exists(record); });
  if (!appeared) {
    ADD_FAILURE() << appeared.message();
    return std::nullopt;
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
