/*
 * Turns the platform's values into the named text parameters of a child's sandbox profile and
 * hands them, one by one, to the caller's parameter set. Booleans become the sandbox library's
 * true and false texts, and the process id becomes decimal text.
 */
#include "branding/sandbox_parameters.h"

#include <string_view>
#include <utility>

#include "branding/bundle_identity.h"

namespace branding {
namespace {

const char* Boolean(bool value) {
  return value ? sandbox::kSeatbeltTrue : sandbox::kSeatbeltFalse;
}

}  // namespace

bool SetUpCommonSandboxParameters(const CommonSandboxValues& values,
                                  sandbox::SeatbeltParameters* parameters) {
  // The table below holds views, so this text needs a named owner that outlives the loop; a
  // temporary would leave BROWSER_PID dangling.
  const std::string browser_pid = std::to_string(values.browser_pid);
  const std::pair<std::string_view, std::string_view> in_order[] = {
      {"EXECUTABLE_PATH", values.executable_path},
      {"ENABLE_LOGGING", Boolean(values.enable_logging)},
      {"DISABLE_SANDBOX_DENIAL_LOGGING", Boolean(values.disable_sandbox_denial_logging)},
      {"BUNDLE_PATH", values.bundle_path},
      {"BUNDLE_ID", BaseBundleIdentifier()},
      {"BROWSER_PID", browser_pid},
      {"LOG_FILE_PATH", values.log_file_path},
      {"OS_VERSION", values.os_version},
      {"USER_HOMEDIR_AS_LITERAL", values.user_homedir_as_literal},
      {"FILTER_SYSCALLS", Boolean(values.filter_syscalls)},
      {"FILTER_SYSCALLS_DEBUG", Boolean(values.filter_syscalls_debug)},
  };
  for (const auto& [name, value] : in_order) {
    // Stops at the first refusal; pairs set before it stay in `parameters`.
    if (!parameters->Set(name, value))
      return false;
  }
  return true;
}

}  // namespace branding
