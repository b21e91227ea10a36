/*
 * Runs ReadRegularFile against a file, a link to it and a FIFO, made anew in a temporary folder
 * for each fixture test. A table covers the type, link and size rules, while the ownership rules
 * have a test of their own that is skipped without root. IsPlainFileName is checked against lists
 * of good and bad names.
 */
#include "platform/base/regular_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"

namespace base {
namespace {

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    // The length 4 is given because the NUL would otherwise end the literal after one character.
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // any test reads them.
    std::ofstream(dir_ / "file", std::ios::binary) << std::string("a\0b\n", 4);
    ASSERT_EQ(chmod((dir_ / "file").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir_ / "file", dir_ / "link");
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  }

  std::filesystem::path dir_;
  base::ScopedTempDir temp_dir_;
};

TEST_F(RegularFileTest, ReadsOnlyRegularFilesThatMeetTheRequirements) {
  const std::string kContent("a\0b\n", 4);
  struct Case {
    const char* name;
    RegularFileRequirements requirements;
    std::optional<std::string> expected;
    int error;  // errno when refused
  };
  const Case kCases[] = {
      {"file", {}, kContent, 0},
      {"link", {}, kContent, 0},
      {"link", {.no_follow = true}, std::nullopt, ELOOP},
      {"file", {.no_follow = true}, kContent, 0},
      {"file", {.max_size = 4}, kContent, 0},
      {"file", {.max_size = 3}, std::nullopt, EFBIG},
      {".", {}, std::nullopt, EISDIR},
      // A FIFO without a writer would block an ordinary open.
      {"fifo", {}, std::nullopt, EINVAL},
      {"missing", {}, std::nullopt, ENOENT},
  };
  for (const Case& c : kCases) {
    errno = ENOENT;  // a stale value must not leak into the answer
    EXPECT_EQ(ReadRegularFile(dir_ / c.name, c.requirements), c.expected) << c.name;
    if (!c.expected) {
      EXPECT_EQ(errno, c.error) << c.name;
    }
  }
}

TEST_F(RegularFileTest, RootOwnedRefusesFilesOthersCouldHaveWritten) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to own and give away files";
  const std::filesystem::path file = dir_ / "file";
  const RegularFileRequirements kRootOwned = {.root_owned = true};
  EXPECT_TRUE(ReadRegularFile(file, kRootOwned));
  // 0664 adds only the group's write bit and 0646 only that of others, so each is shown to be
  // enough for a refusal.
  for (mode_t mode : {0664, 0646}) {
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    EXPECT_FALSE(ReadRegularFile(file, kRootOwned)) << std::oct << mode;
    EXPECT_EQ(errno, EPERM);
    // Without the requirement the same file is read, so the mode alone caused the refusal.
    EXPECT_TRUE(ReadRegularFile(file)) << std::oct << mode;
  }
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  // Mode 0644 is back, so only the owner is wrong now.
  ASSERT_EQ(chown(file.c_str(), 1, 1), 0);
  EXPECT_FALSE(ReadRegularFile(file, kRootOwned));
}

TEST(PlainFileNameTest, RefusesNamesThatLeaveTheFolder) {
  // Dots matter only as the whole name: "..a" is an ordinary entry, and "~" means something only
  // to a shell.
  for (std::string_view name : {"a", "com.Velmora.Velmora", "..a", "a b", "~"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (std::string_view name :
       {std::string_view(), std::string_view("."), std::string_view(".."), std::string_view("a/b"),
        std::string_view("/"), std::string_view("../x"), std::string_view("a\0b", 3)})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

}  // namespace
}  // namespace base
