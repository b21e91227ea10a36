// Parses arbitrary text as a URL and checks that the canonical form is stable, also after a scheme
// swap between a registered scheme and chrome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/url/gurl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const GURL url(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!url.is_valid())
    return 0;
  const GURL again(url.spec());
  if (!again.is_valid() || again.spec() != url.spec())
    abort();
  url::Origin::Create(url).Serialize();

  static const bool registered = url::AddStandardScheme("velmora");
  (void)registered;
  for (const char* scheme : {"chrome", "velmora"}) {
    GURL::Replacements replacements;
    replacements.SetSchemeStr(scheme);
    const GURL swapped = url.ReplaceComponents(replacements);
    if (swapped.is_valid()
            ? !swapped.SchemeIs(scheme) || GURL(swapped.spec()).spec() != swapped.spec()
            : !swapped.spec().empty() || !swapped.scheme().empty()) {
      abort();
    }
  }
  return 0;
}
