// Process-wide paths by key, as the platform's path service hands them out: built-in providers plus
// overrides. Thread-safe.
#ifndef PLATFORM_BASE_PATH_SERVICE_H_
#define PLATFORM_BASE_PATH_SERVICE_H_

#include <filesystem>
#include <functional>
#include <optional>

namespace base {

enum BasePathKey {
  FILE_EXE = 1,  // the running executable (symbolic links resolved)
  DIR_HOME = 2,  // $HOME, else the password database's home folder
  DIR_APP_DATA =
      3,  // the user's Application Support folder: DIR_HOME + "Library/Application Support"
};

}  // namespace base

namespace chrome {
// The user data directory; the default one is created (mode 0700) when missing.
inline constexpr int DIR_USER_DATA = 1001;
// DIR_USER_DATA + "External Extensions".
inline constexpr int DIR_EXTERNAL_EXTENSIONS = 1015;
// The system-wide external extensions folder; the product's path provider names it.
inline constexpr int DIR_STANDALONE_EXTERNAL_EXTENSIONS = 1016;
// The system-wide native-messaging hosts folder; the product's path provider names it.
inline constexpr int DIR_NATIVE_MESSAGING = 1027;
// DIR_USER_DATA + "NativeMessagingHosts".
inline constexpr int DIR_USER_NATIVE_MESSAGING = 1028;
}  // namespace chrome

namespace content {
// The executable that child processes run; the running executable unless overridden.
inline constexpr int CHILD_PROCESS_EXE = 4000;
}  // namespace content

namespace base {

class PathService {
 public:
  // Fills *path and returns true when the key has a path; *path is untouched otherwise.
  static bool Get(int key, std::filesystem::path* path);

  // Overrides the key: the path is made absolute unless `is_absolute` says it already is, and with
  // `create` a missing folder is created (with its parents, mode 0700). False when that fails.
  static bool OverrideAndCreateIfNeeded(int key,
                                        const std::filesystem::path& path,
                                        bool is_absolute,
                                        bool create);
  // OverrideAndCreateIfNeeded(key, path, false, true).
  static bool Override(int key, const std::filesystem::path& path);
  static bool RemoveOverrideForTesting(int key);

  // Answers the keys from `key_start` up to (not including) `key_end` that no override holds: true
  // with *path filled, or false when the key has no path. Called without the service's lock, so it
  // may ask for other keys.
  using ProviderFunc = std::function<bool(int key, std::filesystem::path* path)>;
  static void RegisterProvider(ProviderFunc provider, int key_start, int key_end);

  // Supplies the default user data directory (the product decides its name); unset means none.
  using UserDataDirProvider = std::function<std::optional<std::filesystem::path>()>;
  static void SetDefaultUserDataDirProvider(UserDataDirProvider provider);

  // Drops every override, registered provider and the user data directory provider.
  static void ResetForTesting();
};

}  // namespace base

#endif  // PLATFORM_BASE_PATH_SERVICE_H_
