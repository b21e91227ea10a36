// Stand-in for the standard folder search of Foundation, laid out as on macOS: the user domain
// under the user's home folder (~/Library, ...) and the local domain under the root (/Library, ...,
// /Users).
#ifndef PLATFORM_MAC_FOUNDATION_SEARCH_PATHS_H_
#define PLATFORM_MAC_FOUNDATION_SEARCH_PATHS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

enum NSSearchPathDirectory {
  NSLibraryDirectory = 5,
  NSUserDirectory = 7,
  NSCachesDirectory = 13,
  NSApplicationSupportDirectory = 14,
};

enum NSSearchPathDomainMask : unsigned {
  NSUserDomainMask = 1,
  NSLocalDomainMask = 2,
};

// The folders of `directory` in the domains of the mask `domains`, user domain first:
// NSLibraryDirectory ~/Library and /Library, NSCachesDirectory ~/Library/Caches and
// /Library/Caches, NSApplicationSupportDirectory ~/Library/Application Support and
// /Library/Application Support, NSUserDirectory /Users (local domain only). With `expand_tilde`
// false the user domain's folders start with "~". A domain whose base folder cannot be determined
// contributes nothing; folders need not exist.
std::vector<std::filesystem::path> NSSearchPathForDirectoriesInDomains(
    NSSearchPathDirectory directory,
    unsigned domains,
    bool expand_tilde);

// The first folder of the search in one domain, expanded; empty when there is none.
std::optional<std::filesystem::path> FirstSearchPathFolder(NSSearchPathDirectory directory,
                                                           NSSearchPathDomainMask domain);

// The current user's home folder: the password database's entry for the effective user, else $HOME;
// empty when neither gives an absolute path.
std::optional<std::filesystem::path> HomeDirectory();

// The folder under which the local domain lies ("/" unless a test replaced it); empty when
// undeterminable.
std::optional<std::filesystem::path> LocalDomainRoot();

// The effective user's login name from the password database; empty when it has no entry.
std::string CurrentLoginName();

// Replaces the base folders for its lifetime (not nestable): the home folder of the user domain and
// the root of the local domain. std::nullopt makes that base undeterminable, so its domain answers
// nothing.
class ScopedSearchPathOverrideForTesting {
 public:
  ScopedSearchPathOverrideForTesting(std::optional<std::filesystem::path> home,
                                     std::optional<std::filesystem::path> local_root);
  ~ScopedSearchPathOverrideForTesting();
  ScopedSearchPathOverrideForTesting(const ScopedSearchPathOverrideForTesting&) = delete;
  ScopedSearchPathOverrideForTesting& operator=(const ScopedSearchPathOverrideForTesting&) = delete;

  // Makes one folder of one domain undeterminable while the rest of the search still answers.
  void RemoveFolder(NSSearchPathDirectory directory, NSSearchPathDomainMask domain);
};

}  // namespace foundation

#endif  // PLATFORM_MAC_FOUNDATION_SEARCH_PATHS_H_
