#include "branding/handled_schemes.h"

#include <algorithm>

namespace branding {

bool SortedTableContains(std::span<const std::string_view> table, std::string_view text) {
  // string_view compares as unsigned bytes over the shorter length, then by length.
  const auto found = std::lower_bound(table.begin(), table.end(), text);
  return found != table.end() && *found == text;
}

bool HandledSchemesContains(std::string_view scheme) {
  return SortedTableContains(kHandledSchemes, scheme);
}

bool IsHandledScheme(std::string_view scheme) {
  return HandledSchemesContains(scheme);
}

bool IsHandledUrl(const GURL& url) {
  return !url.is_valid() || HandledSchemesContains(url.scheme());
}

}  // namespace branding
