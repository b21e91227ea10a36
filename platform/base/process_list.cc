/*
 * Answers questions about processes by reading /proc: the name search walks its numeric entries
 * and resolves each one's exe link, and the descriptor count lists a process's fd folder.
 */
#include "platform/base/process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace base {
namespace {

std::string ProcFolder(pid_t pid) {
  return "/proc/" + std::to_string(pid);
}

std::optional<pid_t> ParsePid(const char* name) {
  if (!*name)
    return std::nullopt;
  pid_t pid = 0;
  for (const char* c = name; *c; ++c) {
    // The limit is tested before the next digit is added, so the largest result is 100000000 * 10
    // + 9 = 1000000009, which fits a 32-bit pid_t. Names such as "self" are refused at their first
    // letter.
    if (*c < '0' || *c > '9' || pid > 100000000)
      return std::nullopt;
    pid = pid * 10 + (*c - '0');
  }
  return pid;
}

}  // namespace

std::optional<std::filesystem::path> GetProcessExecutablePath(pid_t pid, size_t buffer_size) {
  if (pid <= 0 || buffer_size == 0)
    return std::nullopt;
  std::vector<char> buffer(buffer_size);
  const std::string link = ProcFolder(pid) + "/exe";
  // readlink adds no terminating NUL, so the returned length is what bounds the string below.
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  // A full buffer may hold a cut path.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
    return std::nullopt;
  return std::filesystem::path(std::string(buffer.data(), static_cast<size_t>(length)));
}

std::vector<pid_t> GetProcessIdsByExecutableName(std::string_view name) {
  std::vector<pid_t> pids;
  DIR* proc = ::opendir("/proc");
  if (!proc)
    return pids;
  while (const dirent* entry = ::readdir(proc)) {
    std::optional<pid_t> pid = ParsePid(entry->d_name);
    if (!pid)
      continue;
    // Processes that ended since the listing, or whose link may not be read, give nullopt and are
    // passed over.
    std::optional<std::filesystem::path> exe = GetProcessExecutablePath(*pid);
    if (exe && exe->filename().string() == name)
      pids.push_back(*pid);
  }
  ::closedir(proc);
  std::sort(pids.begin(), pids.end());
  return pids;
}

int CountOpenFileDescriptors(pid_t pid) {
  if (pid <= 0)
    return -1;
  const std::string folder = ProcFolder(pid) + "/fd";
  DIR* fds = ::opendir(folder.c_str());
  if (!fds)
    return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(fds)) {
    // Descriptors are listed by number, so a leading dot marks only the "." and ".." entries.
    if (entry->d_name[0] != '.')
      ++count;
  }
  ::closedir(fds);
  // The descriptor of the listing itself is not the process's own.
  if (pid == ::getpid())
    --count;
  return count;
}

}  // namespace base
