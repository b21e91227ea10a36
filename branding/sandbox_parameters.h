// The parameters that every child process's sandbox profile is compiled with.
#ifndef BRANDING_SANDBOX_PARAMETERS_H_
#define BRANDING_SANDBOX_PARAMETERS_H_

#include <string>

#include "platform/mac/sandbox/seatbelt_parameters.h"

namespace branding {

// The platform's values of the common parameters; only BUNDLE_ID is the product's.
struct CommonSandboxValues {
  std::string executable_path;
  bool enable_logging = false;
  bool disable_sandbox_denial_logging = false;
  std::string bundle_path;
  int browser_pid = 0;
  std::string log_file_path;
  std::string os_version;
  std::string user_homedir_as_literal;
  bool filter_syscalls = false;
  bool filter_syscalls_debug = false;
};

// Sets, in this order, EXECUTABLE_PATH, ENABLE_LOGGING, DISABLE_SANDBOX_DENIAL_LOGGING,
// BUNDLE_PATH, BUNDLE_ID (the base bundle identifier), BROWSER_PID, LOG_FILE_PATH, OS_VERSION,
// USER_HOMEDIR_AS_LITERAL, FILTER_SYSCALLS and FILTER_SYSCALLS_DEBUG. False, at the first one
// that cannot be set, when `parameters` already held one of them.
bool SetUpCommonSandboxParameters(const CommonSandboxValues& values,
                                  sandbox::SeatbeltParameters* parameters);

}  // namespace branding

#endif  // BRANDING_SANDBOX_PARAMETERS_H_
