// Feeds arbitrary initial-preferences texts, as an installer or another user of the machine could
// leave them: every answer is either an error or a list of valid URLs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/velmora/initial_preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<std::vector<GURL>> tabs = velmora_shell::ParseInitialPreferences(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (tabs.has_value() == !error.empty())
    abort();
  if (tabs) {
    for (const GURL& url : *tabs) {
      if (!url.is_valid() || GURL(url.spec()) != url)
        abort();
    }
  }
  return 0;
}
