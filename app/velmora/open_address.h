// `velmora --open=ADDRESS`: what typing ADDRESS into the location bar and pressing Enter does.
#ifndef APP_VELMORA_OPEN_ADDRESS_H_
#define APP_VELMORA_OPEN_ADDRESS_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyed_service/browser_context.h"

namespace velmora_shell {

inline constexpr char kOpenSwitch[] = "open";

struct OpenAddressReport {
  int exit_status = 0;
  std::vector<std::string> lines;
};

// Classifies `text` by its typed scheme, navigates in `profile` and reports, one entry per line:
// "navigates to: URL", "location bar: TEXT", for an about page ("page:" and its text), for a
// WebUI page whose data source the product fills ("served: PATH (resource ID)" when a resource
// answers, and "strings: N"), and "kill page: yes" for a kill page. Text that is not an address
// gives the one line "not an address" and status 2. InstallSchemeAlias, SetUpUrlPlatform and
// RegisterProductWebPages must have run.
OpenAddressReport OpenAddress(std::string_view text, content::BrowserContext* profile);

// Writes each line followed by a newline.
void PrintReportLines(const std::vector<std::string>& lines, FILE* out);

}  // namespace velmora_shell

#endif  // APP_VELMORA_OPEN_ADDRESS_H_
