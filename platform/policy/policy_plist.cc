/*
 * Reads a property list file and converts its node tree to JSON by recursion. The loader owns the
 * libplist tree, which it frees once the JSON has been built from it. Each way out of the loader
 * yields an object, so callers can look up keys directly.
 */
#include "platform/policy/policy_plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/file_util.h"

namespace policy {
namespace {

nlohmann::json PlistToJson(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      nlohmann::json object = nlohmann::json::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      for (;;) {
        char* key = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &key, &child);
        // A null key marks the end of the dictionary. Otherwise the key is a copy to be freed
        // here, while the child still belongs to the tree.
        if (!key)
          break;
        object[key] = PlistToJson(child);
        free(key);
      }
      free(iter);
      return object;
    }
    case PLIST_ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
        array.push_back(PlistToJson(plist_array_get_item(node, i)));
      return array;
    }
    case PLIST_STRING: {
      // The copying getter asserts on embedded NULs; the pointer one does not.
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return text ? std::string(text, length) : std::string();
    }
    case PLIST_BOOLEAN: {
      uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return flag != 0;
    }
    case PLIST_UINT: {
      uint64_t number = 0;
      plist_get_uint_val(node, &number);
      return number;
    }
    // Dates, raw data and reals land here, so their keys stay present with a null value.
    default:
      return nullptr;
  }
}

}  // namespace

nlohmann::json LoadPolicyDictionary(const std::filesystem::path& plist_path) {
  std::optional<std::string> data = base::ReadFileToString(plist_path);
  // The parser takes a 32-bit length, so a larger file is refused before the cast below could
  // shorten it.
  if (!data || data->empty() || data->size() > UINT32_MAX)
    return nlohmann::json::object();
  plist_t root = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &root);
  // A failed parse leaves the root null, and there is then nothing to free.
  if (!root)
    return nlohmann::json::object();
  nlohmann::json value = PlistToJson(root);
  plist_free(root);
  return value.is_object() ? value : nlohmann::json::object();
}

}  // namespace policy
