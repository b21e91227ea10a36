/*
 * Turns a URL into location bar text in two steps: FormatUrl makes the base text, then the
 * installed hook or the pass-through default decides what is shown.
 */
#include "platform/browser/location_bar_model.h"

#include "platform/base/utf_string_conversions.h"

namespace chrome {
namespace {

FormattedStringHook g_formatted_string_hook = nullptr;

}  // namespace

std::u16string FormatUrl(const GURL& url) {
  std::string text = url.possibly_invalid_spec();
  if (url.IsStandard() && url.path() == "/" && !url.has_query() && !url.has_ref())
    text.pop_back();
  return base::UTF8ToUTF16(text);
}

std::u16string FormatWithEquivalentMeaning(const GURL&, const std::u16string& formatted_url) {
  return formatted_url;
}

void SetFormattedStringHook(FormattedStringHook hook) {
  g_formatted_string_hook = hook;
}

std::u16string GetLocationBarText(const GURL& url) {
  const std::u16string formatted = FormatUrl(url);
  return g_formatted_string_hook ? g_formatted_string_hook(url, formatted)
                                 : FormatWithEquivalentMeaning(url, formatted);
}

}  // namespace chrome
