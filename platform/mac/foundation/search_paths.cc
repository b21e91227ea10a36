/*
 * Builds standard folders by joining a base, the home folder or the local root, with a fixed
 * relative path. The base lookups first consult one process-wide override slot, guarded by a
 * mutex, which tests fill through the scoped class; the login name ignores it. The search goes
 * through the user domain before the local one and skips a domain without a base or relative path,
 * so a failure shows as a shorter list.
 */
#include "platform/mac/foundation/search_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace foundation {
namespace {

// An override whose home or local_root is empty means that this base is undeterminable. That
// differs from having no override, where the real folders are used.
struct Override {
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> local_root;
  std::set<std::pair<int, unsigned>> removed;
};

std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}

// Guarded by OverrideLock().
std::optional<Override>& CurrentOverride() {
  static std::optional<Override> value;
  return value;
}

std::optional<std::filesystem::path> RealHomeDirectory() {
  // The entry lies in storage that a later getpwuid call may overwrite, so the path is copied out
  // at once.
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return std::filesystem::path(entry->pw_dir);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::filesystem::path(home);
  return std::nullopt;
}

// The folder of `directory` relative to its domain's Library parent, or empty when the domain has
// none.
std::optional<std::filesystem::path> RelativeFolder(NSSearchPathDirectory directory,
                                                    NSSearchPathDomainMask domain) {
  switch (directory) {
    case NSLibraryDirectory:
      return std::filesystem::path("Library");
    case NSCachesDirectory:
      return std::filesystem::path("Library") / "Caches";
    case NSApplicationSupportDirectory:
      return std::filesystem::path("Library") / "Application Support";
    case NSUserDirectory:
      if (domain == NSLocalDomainMask)
        return std::filesystem::path("Users");
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> HomeDirectory() {
  {
    std::lock_guard<std::mutex> hold(OverrideLock());
    if (CurrentOverride())
      return CurrentOverride()->home;
  }
  return RealHomeDirectory();
}

std::optional<std::filesystem::path> LocalDomainRoot() {
  std::lock_guard<std::mutex> hold(OverrideLock());
  if (CurrentOverride())
    return CurrentOverride()->local_root;
  return std::filesystem::path("/");
}

std::string CurrentLoginName() {
  const passwd* entry = getpwuid(geteuid());
  return entry && entry->pw_name ? std::string(entry->pw_name) : std::string();
}

std::vector<std::filesystem::path> NSSearchPathForDirectoriesInDomains(
    NSSearchPathDirectory directory,
    unsigned domains,
    bool expand_tilde) {
  std::set<std::pair<int, unsigned>> removed;
  {
    // Only the set is copied under the lock. HomeDirectory and LocalDomainRoot below take the same
    // non-recursive mutex, so holding it across the loop would deadlock.
    std::lock_guard<std::mutex> hold(OverrideLock());
    if (CurrentOverride())
      removed = CurrentOverride()->removed;
  }
  std::vector<std::filesystem::path> folders;
  for (NSSearchPathDomainMask domain : {NSUserDomainMask, NSLocalDomainMask}) {
    if (!(domains & domain) || removed.count({directory, domain}))
      continue;
    std::optional<std::filesystem::path> relative = RelativeFolder(directory, domain);
    if (!relative)
      continue;
    std::optional<std::filesystem::path> base;
    // An unexpanded search never asks for the home folder, so it yields "~/Library" even when that
    // folder is undeterminable.
    if (domain == NSUserDomainMask)
      base = expand_tilde ? HomeDirectory() : std::optional<std::filesystem::path>("~");
    else
      base = LocalDomainRoot();
    // An empty base would turn the result into a path relative to the working directory.
    if (!base || base->empty())
      continue;
    // The right side must stay relative, since joining an absolute path would discard the base.
    // For example, "/" and "Library" give "/Library".
    folders.push_back(*base / *relative);
  }
  return folders;
}

std::optional<std::filesystem::path> FirstSearchPathFolder(NSSearchPathDirectory directory,
                                                           NSSearchPathDomainMask domain) {
  std::vector<std::filesystem::path> folders =
      NSSearchPathForDirectoriesInDomains(directory, domain, /*expand_tilde=*/true);
  if (folders.empty())
    return std::nullopt;
  return folders.front();
}

ScopedSearchPathOverrideForTesting::ScopedSearchPathOverrideForTesting(
    std::optional<std::filesystem::path> home,
    std::optional<std::filesystem::path> local_root) {
  std::lock_guard<std::mutex> hold(OverrideLock());
  // Fills the whole slot, so folders removed under an earlier override are forgotten.
  CurrentOverride() = Override{std::move(home), std::move(local_root), {}};
}

ScopedSearchPathOverrideForTesting::~ScopedSearchPathOverrideForTesting() {
  std::lock_guard<std::mutex> hold(OverrideLock());
  // Returns to the real folders and not to a previous override, which is why overrides cannot be
  // nested.
  CurrentOverride().reset();
}

void ScopedSearchPathOverrideForTesting::RemoveFolder(NSSearchPathDirectory directory,
                                                      NSSearchPathDomainMask domain) {
  std::lock_guard<std::mutex> hold(OverrideLock());
  // Dereferences the slot unchecked, so this object's override must still be the one in place.
  CurrentOverride()->removed.insert({directory, domain});
}

}  // namespace foundation
