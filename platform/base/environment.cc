/*
 * Looks a variable up by its exact name first, then once more with the letters' case flipped.
 */
#include "platform/base/environment.h"

#include <cctype>
#include <cstdlib>

namespace base {

std::optional<std::string> GetEnvVar(std::string_view name) {
  std::string key(name);
  // A variable set to an empty value still counts as found.
  if (const char* value = std::getenv(key.c_str()))
    return std::string(value);
  for (char& c : key) {
    const unsigned char u = static_cast<unsigned char>(c);
    c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
  }
  if (const char* value = std::getenv(key.c_str()))
    return std::string(value);
  return std::nullopt;
}

}  // namespace base
