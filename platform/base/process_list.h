// The running processes as the system reports them (read from /proc).
#ifndef PLATFORM_BASE_PROCESS_LIST_H_
#define PLATFORM_BASE_PROCESS_LIST_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace base {

// The process's executable path as the kernel reports it, read into a buffer of `buffer_size`
// bytes; nullopt when it cannot be read or does not fit.
std::optional<std::filesystem::path> GetProcessExecutablePath(pid_t pid, size_t buffer_size = 4096);

// Ids of the readable processes whose executable's base name equals `name`, byte for byte, in
// ascending order.
std::vector<pid_t> GetProcessIdsByExecutableName(std::string_view name);

// The number of open file descriptors of the process, or -1 when they cannot be read.
int CountOpenFileDescriptors(pid_t pid);

}  // namespace base

#endif  // PLATFORM_BASE_PROCESS_LIST_H_
