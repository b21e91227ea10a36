/*
 * Parses dotted decimal text into components and prints them back. An empty component list is the
 * one mark of an invalid version, so parsing fills a local list and stores it only once the whole
 * text has passed.
 */
#include "platform/base/version.h"

#include <charconv>

namespace base {

Version::Version(std::string_view text) {
  std::vector<uint32_t> components;
  for (;;) {
    const size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit, so "2a" ends early and is refused; 4294967296 sets
    // the error.
    if (part.empty() || error != std::errc() || end != part.data() + part.size())
      return;
    components.push_back(value);
    if (dot == std::string_view::npos)
      break;
    text.remove_prefix(dot + 1);
  }
  components_ = std::move(components);
}

std::string Version::GetString() const {
  if (!IsValid())
    return "invalid";
  std::string text;
  for (uint32_t component : components_) {
    if (!text.empty())
      text += '.';
    text += std::to_string(component);
  }
  return text;
}

}  // namespace base
