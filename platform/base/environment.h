// Reading the process environment the way the platform's environment reader does.
#ifndef PLATFORM_BASE_ENVIRONMENT_H_
#define PLATFORM_BASE_ENVIRONMENT_H_

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The variable's value; when the name is not set, the value of the name with the case of every
// letter flipped ("Foo_Bar" then "fOO_bAR"). Empty when neither is set.
std::optional<std::string> GetEnvVar(std::string_view name);

}  // namespace base

#endif  // PLATFORM_BASE_ENVIRONMENT_H_
