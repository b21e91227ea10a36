// Whether the system's code-integrity protection (AppleMobileFileIntegrity) is on. It is off only
// when the kernel was booted with "amfi_get_out_of_my_way" set to a non-zero value, as on Darwin.
#ifndef PLATFORM_MAC_DARWIN_CODE_INTEGRITY_H_
#define PLATFORM_MAC_DARWIN_CODE_INTEGRITY_H_

#include <optional>
#include <string_view>

namespace darwin {

// Reads the kernel's boot arguments (/proc/cmdline); unreadable ones count as protection on.
bool IsAmfiEnabled();

// The same rule applied to a given boot-argument line.
bool AmfiEnabledForBootArguments(std::string_view boot_arguments);

// Replaces the answer of IsAmfiEnabled for this process; nullopt returns to the boot arguments.
void SetAmfiEnabledForTesting(std::optional<bool> enabled);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_CODE_INTEGRITY_H_
