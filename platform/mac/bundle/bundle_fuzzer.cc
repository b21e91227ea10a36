// Reads arbitrary bytes as a bundle's Info.plist and queries the values the browser reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mac/bundle/bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<const mac::Bundle> bundle = mac::Bundle::FromInfoPlistData(
      "/Applications/Velmora.app", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!bundle)
    __builtin_trap();
  bundle->identifier();
  bundle->GetString("CrProductDirName");
  bundle->GetBool("LSUIElement");
  return 0;
}
