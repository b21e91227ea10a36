/*
 * Judges files by type and owner as the kernel reports them. The path checks other than PathExists
 * use lstat and hold only for the moment of the call; the `fd` check and ReadOwnFirstLine ask
 * fstat about the object already open, which a later swap of the path cannot change.
 * WriteFileWhole checks the target, fills a temporary file beside it, then renames or deletes that
 * file.
 */
#include "tunnel_host/host_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tunnel_host {
namespace {

bool IsOwnRegular(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// A write may take only part: if 8 of 18 bytes went out, the next starts at offset 8. Empty
// contents succeed without a write.
bool WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads errno, so it must run before close or unlink can change it.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno);
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsOwnRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && IsOwnRegular(st);
}

// Only ENOENT counts as absent; a path that cannot be examined for another reason gives false.
bool IsAbsentOrOwnRegularFile(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT;
  }
  return IsOwnRegular(st);
}

// 0644 has neither write bit and passes; 0620 keeps S_IWGRP and fails.
bool IsSafeForPrivilegedRun(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && IsOwnRegular(st) &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsOwnFifo(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && st.st_uid == geteuid();
}

bool IsOwnFifo(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && st.st_uid == geteuid();
}

WriteResult WriteFileWhole(const std::string& path, const std::string& contents, mode_t mode) {
  struct stat st;
  // A failed lstat goes on, so a missing folder shows up at mkostemp. A link planted after this
  // test is replaced by rename, not followed.
  if (lstat(path.c_str(), &st) == 0 && !IsOwnRegular(st)) {
    return {WriteStatus::kRefused, "refusing " + path + ": not a regular file owned by this user"};
  }
  std::vector<char> temp(path.begin(), path.end());
  const char kSuffix[] = ".XXXXXX";
  temp.insert(temp.end(), kSuffix, kSuffix + sizeof(kSuffix));  // with the NUL
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    return {WriteStatus::kFailed, SystemError("cannot create a file beside", path)};
  }
  WriteResult result;
  // fchmod sets `mode` regardless of the umask; fsync flushes the contents before the rename
  // exposes them.
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, contents) || fsync(fd) != 0) {
    result = {WriteStatus::kFailed, SystemError("cannot write", temp.data())};
    close(fd);
  } else if (close(fd) != 0) {
    result = {WriteStatus::kFailed, SystemError("cannot write", temp.data())};
  } else if (rename(temp.data(), path.c_str()) != 0) {
    // In a sticky folder the rename fails when someone else owns what now lies at `path`.
    result = {errno == EPERM || errno == EACCES || errno == EISDIR ? WriteStatus::kRefused
                                                                   : WriteStatus::kFailed,
              SystemError("cannot replace", path)};
  } else {
    return {WriteStatus::kWritten, ""};
  }
  unlink(temp.data());
  return result;
}

std::optional<std::string> ReadOwnFirstLine(const std::string& path) {
  // O_NONBLOCK keeps a planted FIFO from hanging the open; fstat then rejects it.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !IsOwnRegular(st)) {
    close(fd);
    return std::nullopt;
  }
  std::string line;
  char buffer[4096];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    // A line longer than the buffer grows over several reads. An empty file ends with an empty
    // string, not nullopt.
    const char* end = static_cast<const char*>(memchr(buffer, '\n', static_cast<size_t>(n)));
    if (end) {
      line.append(buffer, static_cast<size_t>(end - buffer));
      break;
    }
    line.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return line;
}

}  // namespace tunnel_host
