// Stand-in for the platform's process-wide base bundle identifier override.
#ifndef PLATFORM_UPDATER_BASE_BUNDLE_ID_H_
#define PLATFORM_UPDATER_BASE_BUNDLE_ID_H_

#include <optional>
#include <string_view>

namespace updater {

// Sets (or, with std::nullopt, clears) the override. Texts handed out earlier stay valid.
void SetBaseBundleIdentifierOverride(std::optional<std::string_view> identifier);

// The override as a NUL-terminated text valid for the life of the process; null when none is set.
const char* BaseBundleIdentifierOverride();

}  // namespace updater

#endif  // PLATFORM_UPDATER_BASE_BUNDLE_ID_H_
