/*
 * Opens first and judges afterwards: type, size and owner are taken from the open descriptor, the
 * content is read through that same descriptor, and the reason for a refusal is kept aside until
 * it can become errno.
 */
#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {
namespace {

// errno for a file that opened but is refused, or 0 when it may be read.
int Refusal(int fd, const RegularFileRequirements& requirements) {
  struct stat info;
  if (fstat(fd, &info) != 0)
    return errno;
  if (!S_ISREG(info.st_mode))
    return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  if (static_cast<unsigned long long>(info.st_size) > requirements.max_size)
    return EFBIG;
  // 022 holds the write bits of group and others: 0664 & 022 = 020 is refused, 0644 & 022 = 0
  // passes.
  if (requirements.root_owned && (info.st_uid != 0 || (info.st_mode & 022) != 0))
    return EPERM;
  return 0;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           const RegularFileRequirements& requirements) {
  // Non-blocking, so that opening a FIFO answers at once; its type is refused below.
  const int fd = open(
      path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (requirements.no_follow ? O_NOFOLLOW : 0));
  if (fd < 0)
    return std::nullopt;
  std::optional<std::string> content;
  int error = Refusal(fd, requirements);
  if (error == 0) {
    content.emplace();
    char buffer[8192];
    while (true) {
      const ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n < 0 && errno == EINTR)
        continue;
      // The size is checked again on what is read, since a file may grow after fstat and many
      // /proc files report size 0. Testing n < 0 first keeps a negative value out of the cast.
      if (n < 0 || content->size() + static_cast<size_t>(n) > requirements.max_size) {
        error = n < 0 ? errno : EFBIG;
        content.reset();
        break;
      }
      if (n == 0)
        break;
      content->append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  // Set after close, which may change errno itself.
  if (!content)
    errno = error;
  return content;
}

// A NUL is refused because a C string made from the path would end there: "a\0b" would open "a".
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace base
