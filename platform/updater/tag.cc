/*
 * Turns a tag string into a map of attributes plus the typed usagestats value, rejecting the whole
 * tag at the first bad pair.
 */
#include "platform/updater/tag.h"

namespace tagging {

std::optional<TagArgs> ParseTagArgs(std::string_view tag) {
  TagArgs args;
  while (!tag.empty()) {
    const size_t end = tag.find('&');
    const std::string_view pair = tag.substr(0, end);
    // A trailing "&" leaves nothing to read and is accepted; "a=1&&b=2" yields an empty pair and
    // is refused.
    tag = end == std::string_view::npos ? std::string_view() : tag.substr(end + 1);
    const size_t equals = pair.find('=');
    if (equals == 0 || equals == std::string_view::npos)
      return std::nullopt;
    const std::string name(pair.substr(0, equals));
    // Only the first "=" splits, so "a=b=c" gives "b=c".
    const std::string value(pair.substr(equals + 1));
    if (!args.attributes.emplace(name, value).second)
      return std::nullopt;
    if (name == "usagestats") {
      if (value != "0" && value != "1")
        return std::nullopt;
      args.usage_stats_enable = value == "1";
    }
  }
  return args;
}

std::optional<TagArgs> GetTagArgs(const base::CommandLine& command_line) {
  if (!command_line.HasSwitch(kTagSwitch))
    return std::nullopt;
  return ParseTagArgs(command_line.GetSwitchValueASCII(kTagSwitch));
}

}  // namespace tagging
