// Stand-in for Core Foundation preference domains. Each domain's values live in one property list
// per (user, host) level, read and written with libplist, laid out as on macOS:
// - forced (device management), read only: /Library/Managed Preferences/<login name>/<domain>.plist
// - current user, any host: ~/Library/Preferences/<domain>.plist
// - current user, current host: ~/Library/Preferences/ByHost/<domain>.<host>.plist
// - any user, any host: /Library/Preferences/<domain>.plist
// - any user, current host: /Library/Preferences/ByHost/<domain>.<host>.plist
// The base folders come from the folder search (search_paths.h), so its test override applies here
// too.
#ifndef PLATFORM_MAC_FOUNDATION_PREFERENCES_H_
#define PLATFORM_MAC_FOUNDATION_PREFERENCES_H_

#include <plist/plist.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
// An owned property-list value (the stand-in's CFPropertyListRef); null means no value.
using PropertyList = std::unique_ptr<void, PlistDeleter>;

// The value's text when it is a string (the stand-in's CFString test); empty otherwise.
std::optional<std::string> StringValue(const PropertyList& value);
PropertyList MakeString(std::string_view text);

enum class PreferencesUser { kAnyUser, kCurrentUser };
enum class PreferencesHost { kAnyHost, kCurrentHost };

// The current host's name as used in ByHost file names.
std::string CurrentHostIdentifier();

// The file that holds `domain` at one level; empty when its base folder cannot be determined or the
// domain name is not a plain file name.
std::optional<std::filesystem::path> PreferencesFilePath(std::string_view domain,
                                                         PreferencesUser user,
                                                         PreferencesHost host);
// The file of the forced values of `domain` for the current login name; empty as above.
std::optional<std::filesystem::path> ForcedPreferencesFilePath(std::string_view domain);

// The value of `key` as the application `domain` sees it: the forced value first, then the current
// user's levels, then any user's levels, with unsynchronised changes of this process applied. Null
// when no level has the key.
PropertyList CFPreferencesCopyAppValue(std::string_view key, std::string_view domain);

// True when `key` has a forced value in `domain`.
bool CFPreferencesAppValueIsForced(std::string_view key, std::string_view domain);

// Sets (a copy of `value`) or, with a null `value`, removes `key` at one level of `domain`. The
// change is seen by this process at once and reaches the file at the next CFPreferencesSynchronize,
// or at the latest when the process exits normally (returns from main or calls exit).
void CFPreferencesSetValue(std::string_view key,
                           plist_t value,
                           std::string_view domain,
                           PreferencesUser user,
                           PreferencesHost host);

// CFPreferencesSetValue at the application's own level: the current user, any host.
void CFPreferencesSetAppValue(std::string_view key, plist_t value, std::string_view domain);

// Writes the pending changes of one level of `domain` to its file (atomically, creating missing
// folders). False when the file cannot be determined or written; the changes then stay pending.
bool CFPreferencesSynchronize(std::string_view domain, PreferencesUser user, PreferencesHost host);

// Writes every pending change of this process, as happens at exit; false when one stays pending.
bool SynchronizePendingPreferences();

// Drops every unsynchronised change of this process.
void ResetPendingPreferencesForTesting();

}  // namespace foundation

#endif  // PLATFORM_MAC_FOUNDATION_PREFERENCES_H_
