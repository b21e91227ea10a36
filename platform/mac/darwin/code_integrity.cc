/*
 * Decides whether code-integrity protection counts as on, from a test override if one is set and
 * otherwise from the words of the kernel's command line.
 */
#include "platform/mac/darwin/code_integrity.h"

#include <cstdlib>
#include <string>

#include "platform/base/regular_file.h"

namespace darwin {
namespace {

constexpr std::string_view kDisableArgument = "amfi_get_out_of_my_way=";

std::optional<bool>& EnabledForTesting() {
  static std::optional<bool> enabled;
  return enabled;
}

}  // namespace

bool AmfiEnabledForBootArguments(std::string_view boot_arguments) {
  size_t start = 0;
  while (start < boot_arguments.size()) {
    // Neighbouring separators give empty words, which cannot match the argument's prefix.
    size_t end = boot_arguments.find_first_of(" \t\n", start);
    if (end == std::string_view::npos)
      end = boot_arguments.size();
    const std::string_view word = boot_arguments.substr(start, end - start);
    if (word.substr(0, kDisableArgument.size()) == kDisableArgument) {
      const std::string value(word.substr(kDisableArgument.size()));
      char* rest = nullptr;
      // Base 0 takes decimal, 0x hexadecimal and leading-0 octal. The whole value must be a
      // number, so "1" and "0x1" turn protection off, while "0", "1x" and an empty value leave it
      // on.
      const unsigned long number = std::strtoul(value.c_str(), &rest, 0);
      if (!value.empty() && *rest == '\0' && number != 0)
        return false;
    }
    start = end + 1;
  }
  return true;
}

bool IsAmfiEnabled() {
  if (EnabledForTesting())
    return *EnabledForTesting();
  std::optional<std::string> line = base::ReadRegularFile("/proc/cmdline", {.max_size = 1 << 16});
  return !line || AmfiEnabledForBootArguments(*line);
}

void SetAmfiEnabledForTesting(std::optional<bool> enabled) {
  EnabledForTesting() = enabled;
}

}  // namespace darwin
