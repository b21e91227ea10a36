/*
 * Resolves a numeric key to a path from one process-wide state guarded by a mutex. A lookup tries
 * the overrides first, then a registered provider whose range holds the key, then the built-in
 * answers. The lock covers only the reading and changing of that state; providers are copied out
 * and run after it is released, which lets them look up further keys. Keys placed under the user
 * data directory go back through the public lookup, so they follow an override of that directory.
 */
#include "platform/base/path_service.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/base/file_util.h"

namespace base {
namespace {

struct RegisteredProvider {
  PathService::ProviderFunc provider;
  int key_start;
  int key_end;
};

struct State {
  std::mutex lock;
  std::map<int, std::filesystem::path> overrides;
  std::vector<RegisteredProvider> providers;
  PathService::UserDataDirProvider user_data_dir_provider;
};

State& GetState() {
  // Allocated once and never deleted, so lookups made while static objects are destroyed at exit
  // still find a live mutex and maps.
  static State* state = new State;
  return *state;
}

std::optional<std::filesystem::path> ExecutablePath() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return std::nullopt;
  return exe;
}

std::optional<std::filesystem::path> HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; the user's password entry is asked next.
  if (home && *home)
    return std::filesystem::path(home);
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_dir && *entry->pw_dir)
    return std::filesystem::path(entry->pw_dir);
  return std::nullopt;
}

// Called without the lock: the user data directory provider may ask for other keys.
std::optional<std::filesystem::path> Provide(int key,
                                             const PathService::UserDataDirProvider& user_data) {
  switch (key) {
    case FILE_EXE:
    case content::CHILD_PROCESS_EXE:
      return ExecutablePath();
    case DIR_HOME:
      return HomeFolder();
    case DIR_APP_DATA: {
      std::optional<std::filesystem::path> home = HomeFolder();
      if (!home)
        return std::nullopt;
      return *home / "Library" / "Application Support";
    }
    case chrome::DIR_USER_DATA: {
      if (!user_data)
        return std::nullopt;
      std::optional<std::filesystem::path> path = user_data();
      // The empty path is ruled out before CreateDirectory sees it; a folder that cannot be made
      // leaves the key without a path.
      if (!path || path->empty() || !CreateDirectory(*path))
        return std::nullopt;
      return path;
    }
    case chrome::DIR_EXTERNAL_EXTENSIONS:
    case chrome::DIR_USER_NATIVE_MESSAGING: {
      std::filesystem::path user_data_dir;
      // This takes the service's lock again, which works only because the caller has released it:
      // std::mutex is not recursive.
      if (!PathService::Get(chrome::DIR_USER_DATA, &user_data_dir))
        return std::nullopt;
      return user_data_dir / (key == chrome::DIR_EXTERNAL_EXTENSIONS ? "External Extensions"
                                                                     : "NativeMessagingHosts");
    }
  }
  return std::nullopt;
}

}  // namespace

bool PathService::Get(int key, std::filesystem::path* path) {
  State& state = GetState();
  UserDataDirProvider user_data;
  ProviderFunc registered;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    auto it = state.overrides.find(key);
    if (it != state.overrides.end()) {
      *path = it->second;
      return true;
    }
    user_data = state.user_data_dir_provider;
    for (const RegisteredProvider& entry : state.providers) {
      // No break on a match: where ranges overlap, the provider registered last wins. The end is
      // exclusive, so a range of 10 to 12 answers 10 and 11.
      if (key >= entry.key_start && key < entry.key_end)
        registered = entry.provider;
    }
  }
  if (registered) {
    std::filesystem::path answer;
    // A registered provider that says no ends the lookup; the built-in answer is not tried. The
    // local path keeps a partial answer out of *path.
    if (!registered(key, &answer))
      return false;
    *path = answer;
    return true;
  }
  std::optional<std::filesystem::path> provided = Provide(key, user_data);
  if (!provided)
    return false;
  *path = *provided;
  return true;
}

bool PathService::OverrideAndCreateIfNeeded(int key,
                                            const std::filesystem::path& path,
                                            bool is_absolute,
                                            bool create) {
  if (path.empty())
    return false;
  std::filesystem::path file_path = path;
  if (create && !CreateDirectory(file_path))
    return false;
  if (!is_absolute) {
    std::error_code error;
    file_path = std::filesystem::absolute(file_path, error);
    if (error)
      return false;
    // Tidies the text without looking at the disk: /a/./b/../c becomes /a/c.
    file_path = file_path.lexically_normal();
  }
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  // Every failure returns before this point, so an earlier override of the key survives a failed
  // call.
  state.overrides[key] = file_path;
  return true;
}

bool PathService::Override(int key, const std::filesystem::path& path) {
  return OverrideAndCreateIfNeeded(key, path, false, true);
}

bool PathService::RemoveOverrideForTesting(int key) {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  return state.overrides.erase(key) > 0;
}

void PathService::RegisterProvider(ProviderFunc provider, int key_start, int key_end) {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.providers.push_back({std::move(provider), key_start, key_end});
}

void PathService::SetDefaultUserDataDirProvider(UserDataDirProvider provider) {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.user_data_dir_provider = std::move(provider);
}

void PathService::ResetForTesting() {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  state.overrides.clear();
  state.providers.clear();
  state.user_data_dir_provider = nullptr;
}

}  // namespace base
