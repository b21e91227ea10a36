// How the browser recognises its own processes and describes them in the memory details.
#ifndef BRANDING_BROWSER_PROCESSES_H_
#define BRANDING_BROWSER_PROCESSES_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace branding {

// True only when the executable path of `pid` could be read (4096-byte buffer), is not empty and
// its last component is "Velmora", byte for byte.
bool IsBrowserProcess(pid_t pid);

enum class ProcessType { kUnknown, kBrowser, kRenderer, kUtility, kGpu };

// A child process the platform knows about.
struct ChildProcessEntry {
  pid_t pid = 0;
  ProcessType type = ProcessType::kUnknown;
  std::vector<std::u16string> titles;
};

struct ProcessMemoryInformation {
  pid_t pid = 0;
  ProcessType process_type = ProcessType::kUnknown;
  std::vector<std::u16string> titles;
  std::string product_name;
  std::string version;
  int num_open_fds = -1;
  int open_fds_soft_limit = 0;
};

// One row per process whose executable is named like `browser_executable`'s base name, then one per
// "Velmora Helper" process. `browser_pid` is the browser's own process.
std::vector<ProcessMemoryInformation> CollectProcessData(
    pid_t browser_pid,
    const std::filesystem::path& browser_executable,
    const std::vector<ChildProcessEntry>& children);

// The browser's soft RLIMIT_NOFILE capped at 2147483647, or 256 (logged) when it cannot be read.
int OpenFileSoftLimit();

using GetRlimitFunction = int (*)(int resource, rlimit* limit);
// Replaces getrlimit for OpenFileSoftLimit; null restores it.
void SetGetRlimitFunctionForTesting(GetRlimitFunction function);

}  // namespace branding

#endif  // BRANDING_BROWSER_PROCESSES_H_
