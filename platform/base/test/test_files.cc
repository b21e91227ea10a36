/*
 * Lays out files for tests, reporting failures as gtest expectations, and reads them back line by
 * line.
 */
#include "platform/base/test/test_files.h"

#include <sys/stat.h>

#include <fstream>

#include "gtest/gtest.h"
#include "platform/base/file_util.h"

namespace base {

void WriteFileForTesting(const std::filesystem::path& path, std::string_view content, mode_t mode) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  EXPECT_TRUE(WriteFile(path, content)) << "cannot write " << path;
  // chmod applies the mode regardless of the process's umask, which can clear bits from a mode
  // given at creation.
  EXPECT_EQ(chmod(path.c_str(), mode), 0) << "cannot set the mode of " << path;
}

std::vector<std::string> ReadLinesForTesting(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  // A final newline adds no empty entry: "a\nb\n" gives two lines.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace base
