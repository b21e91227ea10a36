// What the location bar puts on the clipboard when its text is copied or cut.
#ifndef PLATFORM_BROWSER_OMNIBOX_COPY_H_
#define PLATFORM_BROWSER_OMNIBOX_COPY_H_

#include <string>

#include "platform/url/gurl.h"

namespace chrome {

// The location bar's state at the copy.
struct LocationBarState {
  GURL current_url;             // the URL of the current navigation entry
  std::u16string display_text;  // the text shown while nothing is edited
  std::u16string editing_text;  // the text shown while editing (the full URL)
  bool user_input_in_progress = false;
};

// The product's step on the URL of a whole-text copy, before the platform's reader-mode step;
// null leaves the URL.
void SetCopiedUrlHook(void (*hook)(GURL* url));

// Adjusts a copy of `*text` whose selection starts at `selection_start`. Only a copy of the whole,
// unedited text writes a URL: then `*url_from_text` is the entry's URL (after the hook, and for a
// reader-mode page the original article's), `*text` becomes its spec and `*write_url` is true.
// Any other copy leaves `*text` and writes no URL.
void AdjustCopiedLocationText(const LocationBarState& state,
                              size_t selection_start,
                              std::u16string* text,
                              GURL* url_from_text,
                              bool* write_url);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_OMNIBOX_COPY_H_
