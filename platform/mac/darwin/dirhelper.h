// The system directory helper: each user's local folder under /private/var/folders
// ("user-<uid>"), with one folder per selector inside ("T", "C", "X").
#ifndef PLATFORM_MAC_DARWIN_DIRHELPER_H_
#define PLATFORM_MAC_DARWIN_DIRHELPER_H_

#include <cstddef>
#include <filesystem>

namespace darwin {

// Selectors: the user's own folder, its temporary, cache and translocation folders.
inline constexpr int DIRHELPER_USER_LOCAL = 0;
inline constexpr int DIRHELPER_USER_LOCAL_TEMP = 1;
inline constexpr int DIRHELPER_USER_LOCAL_CACHE = 2;
inline constexpr int DIRHELPER_USER_LOCAL_TRANSLOCATION = 3;

// The system's root of the per-user folders. Only the system makes it; its absence means the
// helper has nothing to answer.
inline constexpr char kPerUserFoldersRoot[] = "/private/var/folders";

// Writes the folder of `selector` for the effective user, ending in "/", as a NUL-terminated path
// into `buffer` of `size` bytes, making the user's folders (mode 0700) when they are missing.
// Answers `buffer`, or null when the selector is unknown, the root is missing, a folder is not the
// user's own or the path does not fit.
char* _dirhelper(int selector, char* buffer, size_t size);

// Puts the root of the per-user folders at `root` for its lifetime.
class ScopedPerUserFoldersRootForTesting {
 public:
  explicit ScopedPerUserFoldersRootForTesting(const std::filesystem::path& root);
  ~ScopedPerUserFoldersRootForTesting();
  ScopedPerUserFoldersRootForTesting(const ScopedPerUserFoldersRootForTesting&) = delete;
  ScopedPerUserFoldersRootForTesting& operator=(const ScopedPerUserFoldersRootForTesting&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_DIRHELPER_H_
