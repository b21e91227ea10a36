/*
 * Builds a property-list dictionary from the given values, serializes it as XML or binary and
 * writes it to a file, creating the parent folder first.
 */
#include "platform/mac/bundle/info_plist_writer.h"

#include <plist/plist.h>

#include <cstdlib>
#include <string_view>

#include "platform/base/file_util.h"

namespace mac {

bool WriteInfoPlist(const std::filesystem::path& path,
                    const InfoPlistValues& values,
                    PlistFormat format) {
  plist_t root = plist_new_dict();
  for (const auto& [key, value] : values) {
    plist_t node = nullptr;
    // The type held by the variant picks the node type, so a boolean and a number stay distinct in
    // the file. Text is passed as a C string and so ends at its first NUL.
    if (const auto* text = std::get_if<std::string>(&value))
      node = plist_new_string(text->c_str());
    else if (const auto* flag = std::get_if<bool>(&value))
      node = plist_new_bool(*flag ? 1 : 0);
    else
      node = plist_new_uint(std::get<unsigned long long>(value));
    // The dictionary takes over the node, so freeing the root frees it too.
    plist_dict_set_item(root, key.c_str(), node);
  }
  char* data = nullptr;
  uint32_t length = 0;
  if (format == PlistFormat::kXml)
    plist_to_xml(root, &data, &length);
  else
    plist_to_bin(root, &data, &length);
  plist_free(root);
  // data stays null when serializing produced nothing.
  if (!data)
    return false;
  const bool ok = base::CreateDirectory(path.parent_path()) &&
                  base::WriteFile(path, std::string_view(data, length));
  free(data);
  return ok;
}

}  // namespace mac
