// Reads fuzzed Info.plist data and queries the values the browser reads. The property-list library
// is not instrumented, so raw bytes seldom get past its header check: the first byte also lets the
// rest be placed inside a valid XML property list, or flip bytes of a valid binary one.
#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/mac/bundle/bundle.h"

namespace {

// A binary Info.plist holding every kind of value the reader distinguishes.
const std::string& ValidBinaryPlist() {
  static const std::string* data = [] {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string("com.Velmora.Velmora"));
    plist_dict_set_item(root, "CrProductDirName", plist_new_string("Velmora Beta"));
    plist_dict_set_item(root, "LSUIElement", plist_new_bool(1));
    plist_dict_set_item(root, "Count", plist_new_uint(3));
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("x"));
    plist_dict_set_item(root, "List", array);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    auto* result = new std::string(bytes, length);
    free(bytes);
    return result;
  }();
  return *data;
}

std::string InsideXmlPlist(std::string_view text) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>CrProductDirName</key><string>";
  xml.append(text);
  xml += "</string>\n<key>LSUIElement</key><string>";
  xml.append(text);
  xml += "</string>\n</dict>\n</plist>\n";
  return xml;
}

std::string FlippedBinaryPlist(std::string_view changes) {
  std::string data = ValidBinaryPlist();
  for (size_t i = 0; i + 1 < changes.size(); i += 2)
    data[static_cast<unsigned char>(changes[i]) % data.size()] ^= changes[i + 1];
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string info_plist;
  switch (data[0] % 3) {
    case 0:
      info_plist = rest;
      break;
    case 1:
      info_plist = InsideXmlPlist(rest);
      break;
    default:
      info_plist = FlippedBinaryPlist(rest);
      break;
  }
  std::shared_ptr<const mac::Bundle> bundle =
      mac::Bundle::FromInfoPlistData("/Applications/Velmora.app", info_plist);
  if (!bundle)
    __builtin_trap();
  bundle->identifier();
  bundle->GetString("CrProductDirName");
  bundle->GetBool("LSUIElement");
  bundle->GetBool("Count");
  return 0;
}
