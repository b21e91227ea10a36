/*
 * Expands a fixed table of path variables in one scan over the text. At each position the scan
 * looks for a variable name that starts there and calls the function paired with it. Those
 * functions return nullopt when the system gives no value, and the text is then copied through
 * unchanged.
 */
#include "platform/policy/policy_path_parser.h"

#include <limits.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/mac/foundation/search_paths.h"

namespace policy::path_parser {
namespace {

std::optional<std::string> HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the zeroed buffer holds keeps the name terminated even if it gets
  // truncated.
  if (gethostname(name, sizeof(name) - 1) != 0 || !name[0])
    return std::nullopt;
  return std::string(name);
}

std::optional<std::string> UsersFolder() {
  std::optional<std::filesystem::path> users =
      foundation::FirstSearchPathFolder(foundation::NSUserDirectory, foundation::NSLocalDomainMask);
  if (!users)
    return std::nullopt;
  return users->string();
}

std::optional<std::string> LoginName() {
  std::string login = foundation::CurrentLoginName();
  if (login.empty())
    return std::nullopt;
  return login;
}

}  // namespace

std::filesystem::path ExpandPathVariables(std::string_view value) {
  struct Variable {
    std::string_view name;
    std::optional<std::string> (*value)();
  };
  static constexpr Variable kVariables[] = {
      {"${user_name}", &LoginName},
      {"${machine_name}", &HostName},
      {"${users}", &UsersFolder},
  };
  // One pass from the left, so a replacement is never searched for variables again.
  std::string result;
  size_t at = 0;
  while (at < value.size()) {
    bool replaced = false;
    for (const Variable& variable : kVariables) {
      // substr stops at the end of the text, so a cut-off "${user_name" simply compares unequal.
      if (value.substr(at, variable.name.size()) != variable.name)
        continue;
      if (std::optional<std::string> replacement = variable.value()) {
        result += *replacement;
        at += variable.name.size();
        replaced = true;
      }
      break;
    }
    // Copies a single character, so for "${unknown}" the "$" is kept and matching resumes at the
    // "{".
    if (!replaced)
      result += value[at++];
  }
  return std::filesystem::path(result);
}

}  // namespace policy::path_parser
