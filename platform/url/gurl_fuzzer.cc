// Parses arbitrary text as a URL and checks that the canonical form is stable.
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
  return 0;
}
