// The policy path variables that a path-valued policy may hold.
#ifndef PLATFORM_POLICY_POLICY_PATH_PARSER_H_
#define PLATFORM_POLICY_POLICY_PATH_PARSER_H_

#include <filesystem>
#include <string_view>

namespace policy::path_parser {

// Replaces every "${user_name}" with the login name, "${machine_name}" with the host name and
// "${users}" with the local domain's users folder (/Users). A variable whose value is unknown, and
// any other text, stays as it is.
std::filesystem::path ExpandPathVariables(std::string_view value);

}  // namespace policy::path_parser

#endif  // PLATFORM_POLICY_POLICY_PATH_PARSER_H_
