/*
 * Recognises browser processes by the base name of their executable and builds the memory-details
 * rows for browser and helper processes. The rows follow the order in which the process ids are
 * gathered, and the list of known children supplies types and titles. The descriptor limit comes
 * through a function pointer that tests can replace.
 */
#include "branding/browser_processes.h"

#include <atomic>
#include <climits>

#include "branding/product_identity.h"
#include "platform/base/logging.h"
#include "platform/base/process_list.h"

namespace branding {
namespace {

constexpr size_t kExecutablePathBufferSize = 4096;
constexpr int kFallbackOpenFileLimit = 256;

int SystemGetRlimit(int resource, rlimit* limit) {
  return ::getrlimit(resource, limit);
}

// Null stands for the real getrlimit.
std::atomic<GetRlimitFunction> g_getrlimit{nullptr};

}  // namespace

bool IsBrowserProcess(pid_t pid) {
  std::optional<std::filesystem::path> path =
      base::GetProcessExecutablePath(pid, kExecutablePathBufferSize);
  return path && !path->empty() && path->filename().string() == kProductName;
}

int OpenFileSoftLimit() {
  GetRlimitFunction function = g_getrlimit.load();
  if (!function)
    function = &SystemGetRlimit;
  rlimit limit{};
  if (function(RLIMIT_NOFILE, &limit) != 0) {
    LOG(ERROR) << "getrlimit(RLIMIT_NOFILE) failed";
    return kFallbackOpenFileLimit;
  }
  // Checked before the cast because rlim_t can hold more than an int: 2147483648 or RLIM_INFINITY
  // becomes INT_MAX.
  if (limit.rlim_cur > static_cast<rlim_t>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(limit.rlim_cur);
}

void SetGetRlimitFunctionForTesting(GetRlimitFunction function) {
  g_getrlimit.store(function);
}

std::vector<ProcessMemoryInformation> CollectProcessData(
    pid_t browser_pid,
    const std::filesystem::path& browser_executable,
    const std::vector<ChildProcessEntry>& children) {
  std::vector<pid_t> pids =
      base::GetProcessIdsByExecutableName(browser_executable.filename().string());
  // Helpers are appended after the browser-named processes, which fixes the row order.
  for (pid_t helper : base::GetProcessIdsByExecutableName(kHelperExecutableName))
    pids.push_back(helper);

  // This is the calling process's own limit, read once and repeated in every row.
  const int soft_limit = OpenFileSoftLimit();
  std::vector<ProcessMemoryInformation> rows;
  rows.reserve(pids.size());
  for (pid_t pid : pids) {
    ProcessMemoryInformation row;
    row.pid = pid;
    // A matching child entry below overrides this, even for browser_pid, and the first match wins.
    // A helper without an entry stays kUnknown with no titles.
    row.process_type = pid == browser_pid ? ProcessType::kBrowser : ProcessType::kUnknown;
    for (const ChildProcessEntry& child : children) {
      if (child.pid == pid) {
        row.process_type = child.type;
        row.titles = child.titles;
        break;
      }
    }
    row.product_name = kProductName;
    row.version = kVersion;
    // A process that ended after the listing still gets its row.
    row.num_open_fds = base::CountOpenFileDescriptors(pid);
    row.open_fds_soft_limit = soft_limit;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace branding
