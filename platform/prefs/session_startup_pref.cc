/*
 * Decides what to restore at start-up. The profile's stored number is mapped to a type first, then
 * the command-line switch or the restarted flag can override it. A profile without the registered
 * default reads 0, which maps to DEFAULT just as 5 does.
 */
#include "platform/prefs/session_startup_pref.h"

#include "platform/base/browser_switches.h"

namespace {
// Stored numbers differ from the enum's: 4 on disk means URLS, whose enum value is 3, so the two
// need a mapping and not a cast.
constexpr int kPrefValueLast = 1;
constexpr int kPrefValueURLs = 4;
constexpr int kPrefValueNewTab = 5;
constexpr int kPrefValueLastAndURLs = 6;
}  // namespace

SessionStartupPref::Type SessionStartupPref::PrefValueToType(int value) {
  switch (value) {
    case kPrefValueLast:
      return LAST;
    case kPrefValueURLs:
      return URLS;
    case kPrefValueLastAndURLs:
      return LAST_AND_URLS;
    default:
      return DEFAULT;
  }
}

void SessionStartupPref::RegisterProfilePrefs(PrefService* profile_prefs) {
  profile_prefs->RegisterIntegerPref(prefs::kRestoreOnStartup, kPrefValueNewTab);
}

void SessionStartupPref::RegisterLocalStatePrefs(PrefService* local_state) {
  local_state->RegisterBooleanPref(prefs::kWasRestarted, false);
}

SessionStartupPref GetSessionStartupPref(const base::CommandLine& command_line,
                                         const PrefService& profile_prefs,
                                         const PrefService* local_state) {
  SessionStartupPref pref;
  pref.type =
      SessionStartupPref::PrefValueToType(profile_prefs.GetInteger(prefs::kRestoreOnStartup));
  // Either condition replaces the profile's choice outright, so a stored 6 becomes LAST.
  if (command_line.HasSwitch(switches::kRestoreLastSession) ||
      (local_state && local_state->GetBoolean(prefs::kWasRestarted))) {
    pref.type = SessionStartupPref::LAST;
  }
  return pref;
}
