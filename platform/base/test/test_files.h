// Files that tests lay out and read back.
#ifndef PLATFORM_BASE_TEST_TEST_FILES_H_
#define PLATFORM_BASE_TEST_TEST_FILES_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Writes `content` to `path`, making the missing folders, and gives it `mode`. A failure fails the
// running test.
void WriteFileForTesting(const std::filesystem::path& path,
                         std::string_view content,
                         mode_t mode = 0644);

// The file's lines without their line ends; empty when it cannot be read.
std::vector<std::string> ReadLinesForTesting(const std::filesystem::path& path);

}  // namespace base

#endif  // PLATFORM_BASE_TEST_TEST_FILES_H_
