// The updater's installation scope, shared by the updater, its launcher and its clients.
#ifndef CHROME_UPDATER_UPDATER_SCOPE_H_
#define CHROME_UPDATER_UPDATER_SCOPE_H_

namespace updater {

// Per-user (~/Library) or system-wide (/Library) installation. The integer values cross program
// boundaries, so they are fixed; only these two occur.
enum class UpdaterScope : int {
  kUser = 1,
  kSystem = 2,
};

constexpr bool IsSystemInstall(UpdaterScope scope) {
  return scope == UpdaterScope::kSystem;
}

}  // namespace updater

#endif  // CHROME_UPDATER_UPDATER_SCOPE_H_
