// Root reads other users' settings files: any content must parse or be refused without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/crashpad/crash_report_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  crashpad::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
