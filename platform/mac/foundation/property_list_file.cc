/*
 * Moves property lists between files, libplist nodes and XML text. Reading passes a size-limited
 * read of a regular file to libplist's parser; replacing serialises an empty dictionary to XML and
 * hands it to an atomic write. Trees that are read belong to the returned PropertyList, while raw
 * plist_t arguments are only borrowed.
 */
#include "platform/mac/foundation/property_list_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/file_util.h"
#include "platform/base/regular_file.h"

namespace foundation {

PropertyList ReadPropertyListFile(const std::filesystem::path& path) {
  base::RegularFileRequirements requirements;
  requirements.max_size = kMaxPropertyListFileSize;
  const std::optional<std::string> data = base::ReadRegularFile(path, requirements);
  if (!data || data->empty())
    return nullptr;
  // Stays null when parsing fails, which makes the result the null value.
  plist_t root = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &root);
  return PropertyList(root);
}

std::string PropertyListToXml(plist_t value) {
  if (value == nullptr)
    return "";
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(value, &xml, &length);
  std::string text(xml != nullptr ? xml : "", length);
  std::free(xml);
  return text;
}

bool PropertyListsEqual(plist_t a, plist_t b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  const plist_type type = plist_get_node_type(a);
  if (type != plist_get_node_type(b))
    return false;
  switch (type) {
    case PLIST_DICT: {
      // The walk below visits only the keys of a. Without this check {A} would equal {A, C},
      // because A matches and C is never looked up.
      if (plist_dict_get_size(a) != plist_dict_get_size(b))
        return false;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(a, &iter);
      bool equal = true;
      for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(a, iter, &key, &value);
        if (key == nullptr)
          break;
        // A key missing from b yields null, which compares unequal. After a mismatch the loop goes
        // on without comparing, so that the walk still ends in one place.
        equal = equal && PropertyListsEqual(value, plist_dict_get_item(b, key));
        std::free(key);
      }
      std::free(iter);
      return equal;
    }
    case PLIST_ARRAY: {
      const uint32_t size = plist_array_get_size(a);
      if (size != plist_array_get_size(b))
        return false;
      for (uint32_t i = 0; i < size; ++i) {
        if (!PropertyListsEqual(plist_array_get_item(a, i), plist_array_get_item(b, i)))
          return false;
      }
      return true;
    }
    default:
      return plist_compare_node_value(a, b) != 0;
  }
}

bool ReplaceWithEmptyPlist(const std::filesystem::path& path) {
  struct stat info;
  // lstat examines a link itself, so a dangling link is replaced and not taken for a missing file.
  // Errors other than ENOENT mean failure.
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT;
  PropertyList empty(plist_new_dict());
  // The rename of the atomic write replaces a link itself, never what it points to.
  return base::WriteFileAtomically(path, PropertyListToXml(empty.get()));
}

}  // namespace foundation
