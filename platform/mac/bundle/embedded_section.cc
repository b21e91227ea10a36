/*
 * Finds a section of a 64-bit little-endian ELF file by name and hands out its bytes, as a view
 * into an image in memory or as a copy read from a file. Each entry point supplies a ReadAt
 * callback that refuses ranges outside its source, and LocateSection does the parsing through that
 * callback alone. The location it returns is not yet checked against the source, so both callers
 * pass it through the callback before using it.
 */
#include "platform/mac/bundle/embedded_section.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/base/scoped_fd.h"

namespace mac {
namespace {

// Reads `size` bytes at `offset` into *out; false when they are not all there.
using ReadAt = std::function<bool(uint64_t offset, size_t size, std::string* out)>;

// Copying the bytes avoids reading T at an offset that may not be aligned for it. T must be
// trivially copyable.
template <typename T>
bool ReadStruct(const ReadAt& read, uint64_t offset, T* value) {
  std::string bytes;
  if (!read(offset, sizeof(T), &bytes))
    return false;
  std::memcpy(value, bytes.data(), sizeof(T));
  return true;
}

// Offset and size of the section; nullopt when there is none or the headers are malformed.
std::optional<std::pair<uint64_t, uint64_t>> LocateSection(const ReadAt& read,
                                                           std::string_view name) {
  Elf64_Ehdr header;
  // The entry size must match because headers are indexed in steps of sizeof(Elf64_Shdr). The last
  // test also refuses a file without sections, as 0 >= 0.
  if (!ReadStruct(read, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum) {
    return std::nullopt;
  }
  auto section_header = [&](uint64_t index, Elf64_Shdr* section) {
    return ReadStruct(read, header.e_shoff + index * sizeof(Elf64_Shdr), section);
  };
  Elf64_Shdr names;
  // A SHT_NOBITS section occupies no space in the file, so it has no names to read. The size limit
  // keeps a damaged header from causing a huge allocation.
  if (!section_header(header.e_shstrndx, &names) || names.sh_type == SHT_NOBITS ||
      names.sh_size > kMaxSectionSize) {
    return std::nullopt;
  }
  std::string table;
  if (!read(names.sh_offset, static_cast<size_t>(names.sh_size), &table))
    return std::nullopt;
  for (uint64_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    if (!section_header(i, &section))
      return std::nullopt;
    // A name offset outside the table rules out this section only; the search goes on.
    if (section.sh_name >= table.size())
      continue;
    const char* start = table.data() + section.sh_name;
    // The bound stops the scan at the table's end when the last name has no NUL.
    const size_t length = strnlen(start, table.size() - section.sh_name);
    if (std::string_view(start, length) != name)
      continue;
    // The first section with the name decides: if it is unusable, later ones of the same name are
    // not tried.
    if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxSectionSize)
      return std::nullopt;
    return std::make_pair(section.sh_offset, section.sh_size);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> FindSectionInImage(std::string_view image, std::string_view name) {
  const ReadAt read = [image](uint64_t offset, size_t size, std::string* out) {
    // Subtracting instead of adding avoids wraparound. In a 100-byte image, offset 90 with size 20
    // is refused because 20 > 10.
    if (offset > image.size() || size > image.size() - offset)
      return false;
    out->assign(image.substr(offset, size));
    return true;
  };
  const auto location = LocateSection(read, name);
  if (!location)
    return std::nullopt;
  std::string ignored;
  // Called for its range check: substr alone would throw on an offset past the end and silently
  // shorten a size that is too long.
  if (!read(location->first, static_cast<size_t>(location->second), &ignored))
    return std::nullopt;
  // The view points into the caller's image and is valid only as long as those bytes are.
  return image.substr(location->first, location->second);
}

std::optional<std::string> ReadExecutableSection(const std::filesystem::path& path,
                                                 std::string_view name) {
  // O_NONBLOCK keeps open from waiting on a FIFO without a writer, which the S_ISREG test then
  // refuses.
  base::ScopedFD fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat info;
  if (!fd.is_valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const uint64_t file_size = static_cast<uint64_t>(info.st_size);
  const ReadAt read = [&](uint64_t offset, size_t size, std::string* out) {
    if (offset > file_size || size > file_size - offset)
      return false;
    out->assign(size, '\0');
    size_t done = 0;
    // pread may deliver less than asked, so reading goes on from where it stopped. Getting 0 means
    // the file has shrunk since fstat, which counts as failure.
    while (done < size) {
      const ssize_t got =
          pread(fd.get(), out->data() + done, size - done, static_cast<off_t>(offset + done));
      if (got <= 0)
        return false;
      done += static_cast<size_t>(got);
    }
    return true;
  };
  const auto location = LocateSection(read, name);
  std::string data;
  if (!location || !read(location->first, static_cast<size_t>(location->second), &data))
    return std::nullopt;
  return data;
}

}  // namespace mac
