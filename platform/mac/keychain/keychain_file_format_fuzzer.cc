// Parses fuzzed keychain files; whatever parses must serialise and parse back to the same items.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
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
