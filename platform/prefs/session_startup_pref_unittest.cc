/*
 * Checks how the stored startup preference, the command line and the restart flag combine into one
 * startup type. A single table-driven test builds fresh preference stores for each row, so no row
 * sees what an earlier one wrote, and it compares only the type of the result.
 */
#include "platform/prefs/session_startup_pref.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(SessionStartupPrefTest, Mapping) {
  // The last two rows set an override against a stored value: 4 alone gives URLS but LAST with the
  // switch, and 5 alone gives DEFAULT but LAST after a restart.
  struct Case {
    std::optional<int> stored;
    std::vector<std::string> switches;
    bool was_restarted;
    SessionStartupPref::Type expected;
  } cases[] = {
      {std::nullopt, {}, false, SessionStartupPref::DEFAULT},
      {1, {}, false, SessionStartupPref::LAST},
      {2, {}, false, SessionStartupPref::DEFAULT},
      {3, {}, false, SessionStartupPref::DEFAULT},
      {4, {}, false, SessionStartupPref::URLS},
      {5, {}, false, SessionStartupPref::DEFAULT},
      {6, {}, false, SessionStartupPref::LAST_AND_URLS},
      {0, {}, false, SessionStartupPref::DEFAULT},
      {4, {"--restore-last-session"}, false, SessionStartupPref::LAST},
      {5, {}, true, SessionStartupPref::LAST},
  };
  for (const Case& c : cases) {
    PrefService profile;
    SessionStartupPref::RegisterProfilePrefs(&profile);
    if (c.stored)
      profile.SetInteger("session.restore_on_startup", *c.stored);
    PrefService local_state;
    SessionStartupPref::RegisterLocalStatePrefs(&local_state);
    if (c.was_restarted)
      local_state.SetBoolean("was.restarted", true);
    // The program name takes the first slot, as in a real argv, so the row's switches follow it.
    std::vector<std::string> argv = {"Velmora"};
    argv.insert(argv.end(), c.switches.begin(), c.switches.end());
    EXPECT_EQ(GetSessionStartupPref(base::CommandLine(argv), profile, &local_state).type,
              c.expected)
        << c.stored.value_or(-1) << " " << c.switches.size() << " " << c.was_restarted;
  }
}

}  // namespace
