/*
 * Keeps preferences in property-list files, one per domain, user and host choice, with a layer of
 * unsaved changes in memory. Setting a value only records it in a process-wide map guarded by one
 * mutex; synchronizing, or a normal exit, merges the changes into the files. Reading an
 * application value tries the forced file first and then four levels from most to least specific,
 * where an unsaved change hides the file's value. Returned values are copies that the caller owns.
 */
#include "platform/mac/foundation/preferences.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/file_util.h"
#include "platform/base/regular_file.h"
#include "platform/mac/foundation/search_paths.h"

namespace foundation {
namespace {

// Reads the top-level dictionary of a property-list file; an absent, unreadable or malformed file,
// or one whose top level is not a dictionary, reads as no dictionary.
PropertyList ReadDictionary(const std::filesystem::path& path) {
  // The size cap matches the 32-bit length that plist_from_memory takes, so the cast below cannot
  // cut it.
  std::optional<std::string> content = base::ReadRegularFile(path, {.max_size = UINT32_MAX});
  if (!content || content->empty())
    return nullptr;
  const std::string& data = *content;
  plist_t root = nullptr;
  plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
  // Takes ownership before the type check, so a root that is not a dictionary is freed on the
  // early return.
  PropertyList owned(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT)
    return nullptr;
  return owned;
}

// Unsynchronised changes by file: key -> new value (null removes the key).
using PendingChanges = std::map<std::string, PropertyList, std::less<>>;

// Both live until after the at-exit writer has run.
std::mutex& PendingLock() {
  // Allocated and not deleted on purpose. A plain static first built after the atexit registration
  // would be destroyed before the exit handler runs.
  static auto* lock = new std::mutex;
  return *lock;
}

// Guarded by PendingLock().
std::map<std::filesystem::path, PendingChanges>& Pending() {
  static auto* pending = new std::map<std::filesystem::path, PendingChanges>;
  return *pending;
}

// Gives atexit the signature it needs. The result is dropped, as no caller is left to receive it.
void WritePendingAtExit() {
  SynchronizePendingPreferences();
}

// Writes the pending changes of one file; the caller holds PendingLock().
bool WritePendingLocked(const std::filesystem::path& path) {
  auto file = Pending().find(path);
  if (file == Pending().end() || file->second.empty())
    return true;
  // The file is read again at write time and only the changed keys are replaced, so other keys
  // that another process saved in the meantime are kept.
  PropertyList dict = ReadDictionary(path);
  bool existed = dict != nullptr;
  if (!dict)
    dict.reset(plist_new_dict());
  for (const auto& [key, value] : file->second) {
    // The dictionary takes ownership of what it is given, so it gets a copy. The pending value
    // stays intact for another attempt if the write fails.
    if (value)
      plist_dict_set_item(dict.get(), key.c_str(), plist_copy(value.get()));
    else if (plist_dict_get_item(dict.get(), key.c_str()))
      plist_dict_remove_item(dict.get(), key.c_str());
  }
  // With only removals and no dictionary on disk there is nothing to store, so no empty file is
  // created. A dictionary that existed and became empty is still written.
  if (!existed && plist_dict_get_size(dict.get()) == 0) {
    Pending().erase(file);
    return true;
  }
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(dict.get(), &xml, &length);
  if (!xml)
    return false;
  bool written = base::CreateDirectory(path.parent_path()) &&
                 base::WriteFileAtomically(path, std::string_view(xml, length));
  // The string view borrows this buffer, so it may be freed only after the write.
  plist_to_xml_free(xml);
  // After a failure the changes stay pending: readers still see them and the next synchronization
  // tries again.
  if (written)
    Pending().erase(file);
  return written;
}

// The value of `key` at one level: the pending change when there is one, else the file's value.
// Sets `found` when the level decides (it has the key, or a pending removal of it).
PropertyList LevelValue(const std::filesystem::path& path, std::string_view key, bool& found) {
  found = false;
  {
    // The lock covers only the map lookup, not the file read. That is enough, because a change
    // leaves the map only after its file has been written.
    std::lock_guard<std::mutex> hold(PendingLock());
    auto file = Pending().find(path);
    if (file != Pending().end()) {
      auto change = file->second.find(key);
      if (change != file->second.end()) {
        found = true;
        return change->second ? PropertyList(plist_copy(change->second.get())) : nullptr;
      }
    }
  }
  PropertyList dict = ReadDictionary(path);
  if (!dict)
    return nullptr;
  // A string_view need not end in NUL, so a temporary string supplies the C string.
  plist_t item = plist_dict_get_item(dict.get(), std::string(key).c_str());
  if (!item)
    return nullptr;
  found = true;
  // The item belongs to `dict`, which is freed on return, so a copy is handed out.
  return PropertyList(plist_copy(item));
}

}  // namespace

// A value of another type gives nullopt and is not converted; the text is copied out of the node
// that owns it.
std::optional<std::string> StringValue(const PropertyList& value) {
  if (!value || plist_get_node_type(value.get()) != PLIST_STRING)
    return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(value.get(), &length);
  return text ? std::string(text, length) : std::string();
}

PropertyList MakeString(std::string_view text) {
  return PropertyList(plist_new_string(std::string(text).c_str()));
}

std::string CurrentHostIdentifier() {
  // The zero fill and the reduced size keep the name terminated.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof(name) - 1) != 0 || !name[0])
    return "localhost";
  std::string host(name);
  // The name becomes part of a file name, where a slash would start a new folder: "a/b" turns into
  // "a_b".
  for (char& c : host) {
    if (c == '/')
      c = '_';
  }
  return host;
}

// For "com.example.app" the any-host file is Preferences/com.example.app.plist; on host "mac1" the
// current-host file is Preferences/ByHost/com.example.app.mac1.plist. The suffix is appended as
// text, since replacing an extension would cut the domain at its last dot.
std::optional<std::filesystem::path> PreferencesFilePath(std::string_view domain,
                                                         PreferencesUser user,
                                                         PreferencesHost host) {
  // Refuses a domain that is not a single file name, which keeps the result inside the preferences
  // folder.
  if (!base::IsPlainFileName(domain))
    return std::nullopt;
  std::optional<std::filesystem::path> library = FirstSearchPathFolder(
      NSLibraryDirectory,
      user == PreferencesUser::kCurrentUser ? NSUserDomainMask : NSLocalDomainMask);
  if (!library)
    return std::nullopt;
  std::filesystem::path folder = *library / "Preferences";
  if (host == PreferencesHost::kAnyHost)
    return folder / (std::string(domain) + ".plist");
  return folder / "ByHost" / (std::string(domain) + "." + CurrentHostIdentifier() + ".plist");
}

// The login name is checked like the domain because it becomes a folder name. The folder lies in
// the local library, not the user's own.
std::optional<std::filesystem::path> ForcedPreferencesFilePath(std::string_view domain) {
  std::string login = CurrentLoginName();
  if (!base::IsPlainFileName(domain) || !base::IsPlainFileName(login))
    return std::nullopt;
  std::optional<std::filesystem::path> library =
      FirstSearchPathFolder(NSLibraryDirectory, NSLocalDomainMask);
  if (!library)
    return std::nullopt;
  return *library / "Managed Preferences" / login / (std::string(domain) + ".plist");
}

PropertyList CFPreferencesCopyAppValue(std::string_view key, std::string_view domain) {
  // A forced value wins over all levels, unsaved changes included. When the forced file lacks the
  // key, the search simply goes on.
  if (std::optional<std::filesystem::path> forced = ForcedPreferencesFilePath(domain)) {
    if (PropertyList dict = ReadDictionary(*forced)) {
      if (plist_t item = plist_dict_get_item(dict.get(), std::string(key).c_str()))
        return PropertyList(plist_copy(item));
    }
  }
  static constexpr std::pair<PreferencesUser, PreferencesHost> kSearchOrder[] = {
      {PreferencesUser::kCurrentUser, PreferencesHost::kCurrentHost},
      {PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost},
      {PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost},
      {PreferencesUser::kAnyUser, PreferencesHost::kAnyHost},
  };
  // The user counts before the host: a current-user value for any host beats an any-user value for
  // this host.
  for (const auto& [user, host] : kSearchOrder) {
    std::optional<std::filesystem::path> path = PreferencesFilePath(domain, user, host);
    if (!path)
      continue;
    bool found = false;
    PropertyList value = LevelValue(*path, key, found);
    // Tests `found` and not the value, because a pending removal decides its level with a null
    // value.
    if (found)
      return value;
  }
  return nullptr;
}

// Uses the same file and key test as the first step of CFPreferencesCopyAppValue, so both agree on
// what is forced.
bool CFPreferencesAppValueIsForced(std::string_view key, std::string_view domain) {
  std::optional<std::filesystem::path> forced = ForcedPreferencesFilePath(domain);
  if (!forced)
    return false;
  PropertyList dict = ReadDictionary(*forced);
  return dict && plist_dict_get_item(dict.get(), std::string(key).c_str()) != nullptr;
}

// Records the change without touching the file. A domain that yields no path is ignored silently,
// as there is no result to report it.
void CFPreferencesSetValue(std::string_view key,
                           plist_t value,
                           std::string_view domain,
                           PreferencesUser user,
                           PreferencesHost host) {
  std::optional<std::filesystem::path> path = PreferencesFilePath(domain, user, host);
  if (!path)
    return;
  // As the system does, changes nobody synchronised still reach their files at exit.
  static const bool registered = std::atexit(&WritePendingAtExit) == 0;
  (void)registered;
  std::lock_guard<std::mutex> hold(PendingLock());
  // The last change to a key wins. The value is copied, so the caller keeps its own; null is
  // stored as an entry, since erasing the key would only forget the change and leave the file's
  // value visible.
  Pending()[*path].insert_or_assign(std::string(key),
                                    value ? PropertyList(plist_copy(value)) : PropertyList());
}

// Writes the second of the four search levels, so a current-host value or a forced one still hides
// it from CFPreferencesCopyAppValue.
void CFPreferencesSetAppValue(std::string_view key, plist_t value, std::string_view domain) {
  CFPreferencesSetValue(key, value, domain, PreferencesUser::kCurrentUser,
                        PreferencesHost::kAnyHost);
}

// Writes one file only and answers true when nothing was pending for it.
bool CFPreferencesSynchronize(std::string_view domain, PreferencesUser user, PreferencesHost host) {
  std::optional<std::filesystem::path> path = PreferencesFilePath(domain, user, host);
  if (!path)
    return false;
  std::lock_guard<std::mutex> hold(PendingLock());
  return WritePendingLocked(*path);
}

bool SynchronizePendingPreferences() {
  std::lock_guard<std::mutex> hold(PendingLock());
  // The paths are collected first because WritePendingLocked erases map entries, which would
  // invalidate the iterator of a loop over the map.
  std::vector<std::filesystem::path> paths;
  for (const auto& [path, changes] : Pending())
    paths.push_back(path);
  bool all = true;
  // The call stands left of &&, so the remaining files are still written after one has failed.
  for (const std::filesystem::path& path : paths)
    all = WritePendingLocked(path) && all;
  return all;
}

// Discards the changes without writing them, so the exit handler finds nothing left from a test.
void ResetPendingPreferencesForTesting() {
  std::lock_guard<std::mutex> hold(PendingLock());
  Pending().clear();
}

}  // namespace foundation
