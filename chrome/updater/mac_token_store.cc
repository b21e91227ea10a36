/*
 * Gathers two tokens once, when the store is created, and then serves them from memory.
 * MacTokenStoreCreate settles both file paths first, then reads the DM token from its file and
 * takes the enrollment token from the first source that yields a non-empty string: two forced
 * preferences, then the file. The read helpers turn failure into an empty string, so an empty
 * token simply means that nothing usable was found. ClearEnrollmentToken wipes the enrollment side
 * in memory, in the preferences and on disk, and leaves the DM token and its file alone.
 */
#include "chrome/updater/mac_token_store.h"

#include <optional>
#include <system_error>

#include "chrome/updater/updater_branding.h"
#include "platform/base/logging.h"
#include "platform/base/regular_file.h"
#include "platform/mac/foundation/preferences.h"
#include "platform/mac/foundation/search_paths.h"

namespace updater {
namespace {

constexpr char kEnrollmentTokenKey[] = "EnrollmentToken";
constexpr char kCloudManagementEnrollmentTokenKey[] = "CloudManagementEnrollmentToken";

// Both ends are found before cutting, so inner white space survives. For " \t ab\r\n" first is 3
// and last is 4, and substr(3, 2) gives "ab".
std::string TrimWhitespace(std::string text) {
  constexpr char kWhitespace[] = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kWhitespace);
  // Empty or all-blank text has no first index; leaving here keeps npos out of the length
  // arithmetic below.
  if (first == std::string::npos)
    return std::string();
  const size_t last = text.find_last_not_of(kWhitespace);
  return text.substr(first, last - first + 1);
}

// The local domain is the machine-wide one, so the path does not depend on which user runs the
// updater.
std::filesystem::path DefaultEnrollmentTokenPath() {
  std::optional<std::filesystem::path> library = foundation::FirstSearchPathFolder(
      foundation::NSLibraryDirectory, foundation::NSLocalDomainMask);
  if (!library) {
    VLOG(1) << "Failed to get local library path.";
    return std::filesystem::path();
  }
  return *library / "Velmora" / "Velmora" / "CloudManagementEnrollmentToken";
}

std::filesystem::path DefaultDmTokenPath() {
  std::optional<std::filesystem::path> app_support = foundation::FirstSearchPathFolder(
      foundation::NSApplicationSupportDirectory, foundation::NSLocalDomainMask);
  if (!app_support) {
    VLOG(1) << "Failed to get Application support path.";
    return std::filesystem::path();
  }
  return *app_support / "Velmora" / "CloudManagement";
}

}  // namespace

MacTokenStore::MacTokenStore(std::filesystem::path enrollment_token_path,
                             std::filesystem::path dm_token_path,
                             std::string enrollment_token,
                             std::string dm_token)
    : enrollment_token_path_(std::move(enrollment_token_path)),
      dm_token_path_(std::move(dm_token_path)),
      enrollment_token_(std::move(enrollment_token)),
      dm_token_(std::move(dm_token)) {}

bool MacTokenStore::ClearEnrollmentToken() {
  enrollment_token_.clear();
  for (const char* key : {kEnrollmentTokenKey, kCloudManagementEnrollmentTokenKey}) {
    // A null value removes the key instead of storing something empty.
    foundation::CFPreferencesSetValue(key, nullptr, kBrowserBundleIdentifier,
                                      foundation::PreferencesUser::kAnyUser,
                                      foundation::PreferencesHost::kCurrentHost);
  }
  // The removals are pending until this call writes them out for the same user and host level.
  foundation::CFPreferencesSynchronize(kBrowserBundleIdentifier,
                                       foundation::PreferencesUser::kAnyUser,
                                       foundation::PreferencesHost::kCurrentHost);
  if (enrollment_token_path_.empty())
    return true;
  // The error_code overload reports failure without throwing. A file that is already missing
  // counts as success, so the call can be repeated.
  std::error_code error;
  std::filesystem::remove(enrollment_token_path_, error);
  return !error || error == std::errc::no_such_file_or_directory;
}

std::unique_ptr<MacTokenStore> MacTokenStoreCreate(
    const std::filesystem::path& enrollment_token_path,
    const std::filesystem::path& dm_token_path) {
  std::filesystem::path enrollment_path =
      enrollment_token_path.empty() ? DefaultEnrollmentTokenPath() : enrollment_token_path;
  std::filesystem::path dm_path = dm_token_path.empty() ? DefaultDmTokenPath() : dm_token_path;

  std::string dm_token = ReadTokenFile(dm_path);
  // The forced value must be non-empty to win; an empty one falls through to the next source just
  // as an absent one does.
  std::string enrollment_token = ReadForcedPreference(kCloudManagementEnrollmentTokenKey);
  if (enrollment_token.empty())
    enrollment_token = ReadForcedPreference(kEnrollmentTokenKey);
  if (enrollment_token.empty())
    enrollment_token = ReadTokenFile(enrollment_path);
  // The paths are moved only now because the reads above still needed them.
  return std::make_unique<MacTokenStore>(std::move(enrollment_path), std::move(dm_path),
                                         std::move(enrollment_token), std::move(dm_token));
}

std::string ReadTokenFile(const std::filesystem::path& path) {
  if (path.empty())
    return std::string();
  std::optional<std::string> content = base::ReadRegularFile(path);
  if (!content)
    return std::string();
  return TrimWhitespace(std::move(*content));
}

std::string ReadForcedPreference(std::string_view key) {
  foundation::PropertyList value =
      foundation::CFPreferencesCopyAppValue(key, kBrowserBundleIdentifier);
  std::optional<std::string> text = foundation::StringValue(value);
  // Both checks are needed: a forced integer is no string, and a string the user set is not
  // forced. Either case reads as empty.
  if (!text || !foundation::CFPreferencesAppValueIsForced(key, kBrowserBundleIdentifier))
    return std::string();
  return *text;
}

}  // namespace updater
