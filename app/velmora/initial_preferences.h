// The first run's initial preferences: the JSON file that InitialPreferencesPath names.
#ifndef APP_VELMORA_INITIAL_PREFERENCES_H_
#define APP_VELMORA_INITIAL_PREFERENCES_H_

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/gurl.h"

namespace velmora_shell {

inline constexpr char kFirstRunTabsKey[] = "first_run_tabs";

struct InitialPreferences {
  // The file that was loaded; empty when none was.
  std::filesystem::path path;
  // Its "first_run_tabs": the entries that are strings holding a valid URL, in order.
  std::vector<GURL> first_run_tabs;
};

// The "first_run_tabs" of an initial-preferences text: the entries that are strings holding a valid
// URL, in order (none when the member is missing or not a list). Nothing, with `*error` saying why,
// when the text is not a JSON object.
std::optional<std::vector<GURL>> ParseInitialPreferences(std::string_view content,
                                                         std::string* error);

// Only at first run: loads the file at `path` when it exists. A file that cannot be read or is not
// a JSON object gets one line naming it on `err`, and the start goes on without it.
InitialPreferences LoadInitialPreferences(bool first_run,
                                          const std::filesystem::path& path,
                                          FILE* err);

}  // namespace velmora_shell

#endif  // APP_VELMORA_INITIAL_PREFERENCES_H_
