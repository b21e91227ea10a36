// The tag comes from whoever started the installer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/updater/tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagging::ParseTagArgs(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
