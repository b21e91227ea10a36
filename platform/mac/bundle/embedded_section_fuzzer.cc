// Looks up sections in fuzzed executable images; the first byte picks which name to look for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mac/bundle/embedded_section.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  static constexpr std::string_view kNames[] = {"__info_plist", "__launchd_plist", ".shstrtab", ""};
  const std::string_view image(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<std::string_view> section =
      mac::FindSectionInImage(image, kNames[data[0] % 4]);
  if (section && (section->data() < image.data() ||
                  section->data() + section->size() > image.data() + image.size())) {
    __builtin_trap();
  }
  return 0;
}
