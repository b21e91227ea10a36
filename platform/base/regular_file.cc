#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace base {

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           const RegularFileRequirements& requirements) {
  // Non-blocking, so that opening a FIFO answers at once; its type is refused below.
  const int fd = open(
      path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (requirements.no_follow ? O_NOFOLLOW : 0));
  if (fd < 0)
    return std::nullopt;
  struct stat info;
  std::optional<std::string> content;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<unsigned long long>(info.st_size) <= requirements.max_size &&
      (!requirements.root_owned || (info.st_uid == 0 && (info.st_mode & 022) == 0))) {
    content.emplace();
    char buffer[8192];
    while (true) {
      const ssize_t n = read(fd, buffer, sizeof(buffer));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0 || content->size() + static_cast<size_t>(n) > requirements.max_size) {
        content.reset();
        break;
      }
      if (n == 0)
        break;
      content->append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return content;
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace base
