// What tests need to steer the launchctl stand-in and read what it was asked. The stand-in keeps
// everything in one folder: kDefaultStandInFolder, or the folder named by the environment variable
// kStandInFolderVariable when that is set.
#ifndef TESTS_TOOLS_LAUNCHCTL_LAUNCHCTL_STANDIN_H_
#define TESTS_TOOLS_LAUNCHCTL_LAUNCHCTL_STANDIN_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace launchctl_testing {

inline constexpr char kDefaultStandInFolder[] = "/var/lib/launchctl-standin";
inline constexpr char kStandInFolderVariable[] = "LAUNCHCTL_STANDIN_DIR";
// One JSON object per run: {"args": [...], "uid": N, "file": "..."}.
inline constexpr char kRecordFile[] = "record";
// Lines "SUBCOMMAND EXIT_CODE [TIMES]": the next TIMES runs of SUBCOMMAND (all when TIMES is absent
// or 0) exit with EXIT_CODE and an error line instead of succeeding.
inline constexpr char kFailFile[] = "fail";

struct Call {
  std::vector<std::string> args;  // without the program name
  uid_t uid = 0;                  // the effective user that ran it
  // For bootstrap: the content of the plist it was given at that moment (empty when unreadable).
  std::string file;
};

// Every run recorded in `folder`, oldest first; empty when nothing ran.
std::vector<Call> ReadCalls(const std::filesystem::path& folder = kDefaultStandInFolder);

// Makes the next `times` runs of `subcommand` (every run for 0) exit with `exit_code`. Adds to the
// rules already there; the first matching rule with runs left wins.
bool FailSubcommand(const std::string& subcommand,
                    int exit_code,
                    int times = 0,
                    const std::filesystem::path& folder = kDefaultStandInFolder);

// Empties the record and the rules.
bool Reset(const std::filesystem::path& folder = kDefaultStandInFolder);

}  // namespace launchctl_testing

#endif  // TESTS_TOOLS_LAUNCHCTL_LAUNCHCTL_STANDIN_H_
