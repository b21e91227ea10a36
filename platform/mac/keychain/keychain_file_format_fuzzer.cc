// Parses fuzzed keychain files; whatever parses must serialise and parse back to the same items.
// Raw bytes seldom make a whole file, so the first byte can also put the rest into the fields of
// one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/mac/keychain/keychain_file_format.h"

namespace {

bool SameItems(const crypto::KeychainContents& a, const crypto::KeychainContents& b) {
  if (a.passwords.size() != b.passwords.size() || a.keys.size() != b.keys.size())
    return false;
  for (size_t i = 0; i < a.passwords.size(); ++i) {
    if (a.passwords[i].service != b.passwords[i].service ||
        a.passwords[i].account != b.passwords[i].account ||
        a.passwords[i].data != b.passwords[i].data) {
      return false;
    }
  }
  for (size_t i = 0; i < a.keys.size(); ++i) {
    const crypto::KeyItem &x = a.keys[i], &y = b.keys[i];
    if (x.label != y.label || x.key_type != y.key_type || x.token_id != y.token_id ||
        x.access_group != y.access_group || x.key_size_in_bits != y.key_size_in_bits ||
        x.protection != y.protection || x.access_control_flags != y.access_control_flags ||
        x.private_key != y.private_key) {
      return false;
    }
  }
  return true;
}

// A file of one password and one key whose texts are `fields`.
std::string FileWithFields(std::string_view fields) {
  const std::string text(fields);
  const nlohmann::json root = {
      {"format", 1},
      {"generic_passwords", {{{"service", text}, {"account", text}, {"data", text}}}},
      {"keys",
       {{{"label", text},
         {"key_type", "k"},
         {"token_id", ""},
         {"access_group", text},
         {"key_size_in_bits", static_cast<int>(fields.size())},
         {"protection", ""},
         {"access_control_flags", fields.size()},
         {"private_key", text}}}}};
  return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string text = data[0] % 2 ? FileWithFields(rest) : std::string(rest);
  crypto::KeychainContents parsed;
  if (!crypto::ParseKeychainFile(text, &parsed))
    return 0;
  crypto::KeychainContents again;
  if (!crypto::ParseKeychainFile(crypto::SerializeKeychainFile(parsed), &again) ||
      !SameItems(parsed, again)) {
    __builtin_trap();
  }
  return 0;
}
