/*
 * Wraps POSIX file calls so that interrupted reads and writes are retried, short writes are
 * continued and a failure's errno outlives the cleanup after it. Both writers share WriteAll, but
 * WriteFile changes the target in place while WriteFileAtomically fills a temporary neighbour and
 * renames it.
 */
#include "platform/base/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace base {
namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Closes without losing the errno of an earlier failure.
void CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

bool WriteFile(const std::filesystem::path& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  if (!WriteAll(fd, data)) {
    CloseKeepingErrno(fd);
    return false;
  }
  // A failed close counts as a failed write, since some file systems report write errors only
  // then.
  return ::close(fd) == 0;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data) {
  std::string name_template = path.string() + ".XXXXXX";
  std::vector<char> temp(name_template.begin(), name_template.end());
  // mkstemp rewrites the X characters in place, so it needs a writable, NUL-terminated buffer.
  temp.push_back('\0');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return false;
  // mkstemp creates the file with mode 0600, hence the fchmod. The fsync precedes the rename so
  // that a crash does not leave the new name on unwritten data.
  const bool ok = WriteAll(fd, data) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  if (!ok) {
    CloseKeepingErrno(fd);
    const int saved = errno;
    ::unlink(temp.data());
    errno = saved;
    return false;
  }
  if (::close(fd) != 0 || ::rename(temp.data(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.data());
    errno = saved;
    return false;
  }
  return true;
}

bool CreateDirectory(const std::filesystem::path& path) {
  // As on the platform, every folder made here is its owner's alone; existing ones are left as
  // they are.
  std::filesystem::path partial;
  // For /a/b this tries /, /a and /a/b in turn.
  for (const std::filesystem::path& part : path) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  // EEXIST above also covers a plain file of that name, so this last check tells the two apart.
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

std::optional<std::string> ReadFileToString(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    // A folder opens but fails to read (EISDIR).
    if (got < 0) {
      CloseKeepingErrno(fd);
      return std::nullopt;
    }
    if (got == 0)
      break;
    content.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return content;
}

bool PathExists(const std::filesystem::path& path) {
  // With an error code passed, a failed lookup gives false instead of throwing.
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace base
