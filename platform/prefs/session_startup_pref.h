// What the browser restores at start-up, from the profile preference "session.restore_on_startup",
// the switch "restore-last-session" and the local-state flag "was.restarted".
#ifndef PLATFORM_PREFS_SESSION_STARTUP_PREF_H_
#define PLATFORM_PREFS_SESSION_STARTUP_PREF_H_

#include "platform/base/command_line.h"
#include "platform/prefs/pref_service.h"

namespace prefs {
inline constexpr char kRestoreOnStartup[] = "session.restore_on_startup";
inline constexpr char kWasRestarted[] = "was.restarted";
}  // namespace prefs

struct SessionStartupPref {
  enum Type { DEFAULT = 0, LAST = 2, URLS = 3, LAST_AND_URLS = 4 };

  // Stored values: 1 last session, 4 URLs, 5 New Tab page (the default), 6 last session and URLs;
  // 2 and 3 are retired and, like any other value, mean DEFAULT.
  static Type PrefValueToType(int value);
  static void RegisterProfilePrefs(PrefService* profile_prefs);
  static void RegisterLocalStatePrefs(PrefService* local_state);

  Type type = DEFAULT;
};

// The start-up type of a profile; `local_state` may be null.
SessionStartupPref GetSessionStartupPref(const base::CommandLine& command_line,
                                         const PrefService& profile_prefs,
                                         const PrefService* local_state);

#endif  // PLATFORM_PREFS_SESSION_STARTUP_PREF_H_
