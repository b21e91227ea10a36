// The installer tag that the updater's installer passes on its command line ("--tag=..."): names
// and values joined by "=", pairs joined by "&", for example "appguid=...&usagestats=1".
#ifndef PLATFORM_UPDATER_TAG_H_
#define PLATFORM_UPDATER_TAG_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/command_line.h"

namespace tagging {

inline constexpr char kTagSwitch[] = "tag";

struct TagArgs {
  // "usagestats": "1" is true, "0" false; absent otherwise.
  std::optional<bool> usage_stats_enable;
  // Every pair, usagestats included.
  std::map<std::string, std::string> attributes;
};

// The parsed tag; nullopt when it is malformed: an empty name, a pair without "=", a repeated
// name, or a usagestats value other than "0" and "1".
std::optional<TagArgs> ParseTagArgs(std::string_view tag);

// The tag of `command_line`'s switch "tag"; nullopt when the switch is absent or malformed.
std::optional<TagArgs> GetTagArgs(const base::CommandLine& command_line);

}  // namespace tagging

#endif  // PLATFORM_UPDATER_TAG_H_
