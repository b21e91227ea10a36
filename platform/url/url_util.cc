/*
 * Keeps process-wide lists of scheme names, one per SchemeList value, and answers questions about
 * schemes. Names are checked and lower-cased before they are stored, and lookups lower-case their
 * argument, so a plain string compare suffices. One mutex guards the lists; functions hold it just
 * for their own work and hand out copies, so no caller keeps a reference into them.
 */
#include "platform/url/url_util.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/base/string_util.h"
#include "platform/url/url_constants.h"

namespace url {
namespace {

bool IsAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
  return IsAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool IsValidSchemeName(std::string_view scheme) {
  return !scheme.empty() && IsAsciiAlpha(scheme[0]) &&
         std::all_of(scheme.begin(), scheme.end(), IsSchemeChar);
}

// Derived from the last enumerator, so a list added after kEmptyDocument needs a change here;
// otherwise its index runs past the array.
constexpr size_t kListCount = static_cast<size_t>(SchemeList::kEmptyDocument) + 1;

struct Registry {
  std::mutex lock;
  std::array<std::vector<std::string>, kListCount> lists;
};

Registry& GetRegistry() {
  // Built on the first call, which C++ makes thread-safe, and not deleted, so lookups during
  // static destruction still find it.
  static Registry* registry = [] {
    auto* made = new Registry;
    made->lists[static_cast<size_t>(SchemeList::kStandard)] = {
        kHttpScheme,         kHttpsScheme,     kWsScheme,       kWssScheme,
        kFtpScheme,          kFileScheme,      kChromeUIScheme, kChromeUIUntrustedScheme,
        kChromeSearchScheme, kExtensionScheme, kDevToolsScheme};
    return made;
  }();
  return *registry;
}

}  // namespace

bool AddScheme(SchemeList list, std::string_view scheme) {
  if (!IsValidSchemeName(scheme))
    return false;
  const std::string lower = base::ToLowerASCII(scheme);
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  auto& entries = registry.lists[static_cast<size_t>(list)];
  if (std::find(entries.begin(), entries.end(), lower) == entries.end())
    entries.push_back(lower);
  return true;
}

std::vector<std::string> GetSchemes(SchemeList list) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  return registry.lists[static_cast<size_t>(list)];
}

bool IsSchemeInList(SchemeList list, std::string_view scheme) {
  const std::string lower = base::ToLowerASCII(scheme);
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> hold(registry.lock);
  const auto& entries = registry.lists[static_cast<size_t>(list)];
  return std::find(entries.begin(), entries.end(), lower) != entries.end();
}

bool IsStandardScheme(std::string_view scheme) {
  return IsSchemeInList(SchemeList::kStandard, scheme);
}

bool AddStandardScheme(std::string_view scheme) {
  return AddScheme(SchemeList::kStandard, scheme);
}

// Compares exactly, so the scheme must already be in lower case: "HTTP" gives -1.
int DefaultPortForScheme(std::string_view scheme) {
  if (scheme == kHttpScheme || scheme == kWsScheme)
    return 80;
  if (scheme == kHttpsScheme || scheme == kWssScheme)
    return 443;
  if (scheme == kFtpScheme)
    return 21;
  return -1;
}

// `scheme` becomes a view into `text`, not a copy, and is left alone on failure. For "ab cd:x" the
// candidate is "ab cd", which fails on its space.
bool ExtractScheme(std::string_view text, std::string_view* scheme) {
  size_t begin = 0;
  while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 0x20)
    ++begin;
  const size_t colon = text.find(':', begin);
  if (colon == std::string_view::npos)
    return false;
  const std::string_view found = text.substr(begin, colon - begin);
  if (!IsValidSchemeName(found))
    return false;
  *scheme = found;
  return true;
}

}  // namespace url
