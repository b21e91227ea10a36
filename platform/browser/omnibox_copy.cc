/*
 * Decides whether a copy from the location bar stays plain text or becomes a URL.
 * AdjustCopiedLocationText first turns away partial and edited copies, then takes the entry's URL
 * through the hook and the reader-mode step, and last rewrites the text from the result. The
 * reader-mode step works on whatever URL the hook left, so their order matters.
 */
#include "platform/browser/omnibox_copy.h"

#include "platform/base/string_util.h"
#include "platform/base/utf_string_conversions.h"

namespace chrome {
namespace {

void (*g_copied_url_hook)(GURL*) = nullptr;

constexpr char kDistillerScheme[] = "chrome-distiller";
constexpr char kArticleParameter[] = "url=";

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a cut-off "%3" at the end is copied literally, as
    // is "%zz".
    if (text[i] == '%' && i + 2 < text.size() && base::HexDigitToInt(text[i + 1]) >= 0 &&
        base::HexDigitToInt(text[i + 2]) >= 0) {
      // "%3A" gives 3 * 16 + 10 = 58, a colon.
      out += static_cast<char>(base::HexDigitToInt(text[i + 1]) * 16 + base::HexDigitToInt(text[i + 2]));
      // Output is not scanned again: "%2541" becomes "%41", not "A".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A reader-mode page carries its article's URL, escaped, as its first query parameter.
GURL OriginalArticleUrl(const GURL& url) {
  if (!url.SchemeIs(kDistillerScheme) || url.query().rfind(kArticleParameter, 0) != 0)
    return GURL();
  const std::string_view value =
      std::string_view(url.query()).substr(sizeof(kArticleParameter) - 1);
  // Cutting at the first raw '&' before unescaping keeps an escaped "%26" inside the article's
  // URL. Without an '&', the rest of the query is taken.
  return GURL(Unescape(value.substr(0, value.find('&'))));
}

}  // namespace

void SetCopiedUrlHook(void (*hook)(GURL* url)) {
  g_copied_url_hook = hook;
}

void AdjustCopiedLocationText(const LocationBarState& state,
                              size_t selection_start,
                              std::u16string* text,
                              GURL* url_from_text,
                              bool* write_url) {
  *write_url = false;
  if (selection_start != 0)
    return;
  if (state.user_input_in_progress ||
      (*text != state.display_text && *text != state.editing_text)) {
    // A part of the text, or text being edited: stays as copied.
    return;
  }
  *url_from_text = state.current_url;
  *write_url = true;
  if (g_copied_url_hook)
    g_copied_url_hook(url_from_text);
  const GURL article = OriginalArticleUrl(*url_from_text);
  if (article.is_valid())
    *url_from_text = article;
  *text = base::UTF8ToUTF16(url_from_text->spec());
}

}  // namespace chrome
