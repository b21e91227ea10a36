/*
 * Tests section lookup on the test's own executable, into which a short plist string is compiled
 * under a section name of its own. One test reads it through the file path; the other loads the
 * whole image into memory and looks it up in damaged copies.
 */
#include "platform/mac/bundle/embedded_section.h"

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"

// The section holds the whole array including its terminating NUL, hence the comparison with
// sizeof(kEmbedded) below.
__attribute__((used, section("__test_plist"))) const char kEmbedded[] = "<plist>embedded</plist>";

namespace mac {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EmbeddedSectionTest, ReadsASectionOfThisExecutable) {
  // /proc/self/exe is itself a symbolic link, which ReadExecutableSection refuses, so it is
  // resolved first.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::optional<std::string> section = ReadExecutableSection(self, "__test_plist");
  ASSERT_TRUE(section);
  EXPECT_EQ(*section, std::string(kEmbedded, sizeof(kEmbedded)));
  EXPECT_FALSE(ReadExecutableSection(self, "__absent"));
  // A prefix of an existing name must not match.
  EXPECT_FALSE(ReadExecutableSection(self, "__test_plis"));
  EXPECT_FALSE(ReadExecutableSection("/nonexistent", "__test_plist"));

  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const std::filesystem::path link = temp.GetPath() / "link";
  std::filesystem::create_symlink(self, link);
  EXPECT_FALSE(ReadExecutableSection(link, "__test_plist")) << "a link is not followed";
}

// Damaged copies of this executable's image: each must be refused, never read past its end.
TEST(EmbeddedSectionTest, RefusesMalformedImages) {
  const std::string image = ReadAll("/proc/self/exe");
  // The intact image must succeed, or the refusals below would prove nothing about the damage.
  ASSERT_TRUE(FindSectionInImage(image, "__test_plist"));
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof(header));

  // Patches a copy, so each case carries exactly one change.
  auto with = [&](size_t offset, const void* bytes, size_t size) {
    std::string copy = image;
    std::memcpy(copy.data() + offset, bytes, size);
    return copy;
  };
  const uint8_t elf32 = ELFCLASS32;
  const uint8_t big_endian = ELFDATA2MSB;
  // With the table offset equal to the image size, even the first section header would start at
  // the end.
  const uint64_t far_away = image.size();
  // Valid indexes run from 0 to e_shnum - 1, so this one is just past the last.
  const uint16_t bad_names_index = header.e_shnum;
  // The first case cuts the image inside its 64-byte ELF header; the last ends one byte short of
  // the section header table's end.
  const std::string cases[] = {
      image.substr(0, 40),
      "not an executable",
      with(EI_CLASS, &elf32, 1),
      with(EI_DATA, &big_endian, 1),
      with(offsetof(Elf64_Ehdr, e_shoff), &far_away, 8),
      with(offsetof(Elf64_Ehdr, e_shstrndx), &bad_names_index, 2),
      image.substr(0, header.e_shoff + header.e_shnum * sizeof(Elf64_Shdr) - 1),
  };
  for (const std::string& damaged : cases)
    EXPECT_FALSE(FindSectionInImage(damaged, "__test_plist")) << damaged.size();
}

}  // namespace
}  // namespace mac
