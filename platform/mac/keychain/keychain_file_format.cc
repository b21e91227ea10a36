/*
 * Converts between KeychainContents and its JSON text, an object with a format number and one list
 * each for passwords and keys. Secrets are arbitrary bytes, so they travel as base64 strings.
 * Parsing is all or nothing: a single bad entry fails the whole text, because a skipped entry
 * would vanish from the file at the next change. In both directions the encoded secrets in the
 * JSON tree are wiped before the tree is freed.
 */
#include "platform/mac/keychain/keychain_file_format.h"

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"

namespace crypto {
namespace {

// Compared for equality when parsing, so changing it makes existing files unreadable unless
// ParseItems also accepts the old number.
constexpr int kFormatVersion = 1;

// Wipes the encoded secrets of a parsed or built keychain tree.
void WipeSecrets(nlohmann::json& root) {
  for (const auto& [list, field] :
       {std::pair{"generic_passwords", "data"}, std::pair{"keys", "private_key"}}) {
    // The tree may come from a damaged file, so its shape is checked at each step and anything
    // unexpected is passed over.
    auto items = root.find(list);
    if (items == root.end() || !items->is_array())
      continue;
    for (nlohmann::json& item : *items) {
      auto secret = item.is_object() ? item.find(field) : item.end();
      if (secret != item.end() && secret->is_string()) {
        // A reference to the stored string is needed here; get<std::string>() would wipe only a
        // copy.
        std::string& text = secret->get_ref<std::string&>();
        OPENSSL_cleanse(text.data(), text.size());
      }
    }
  }
}

std::optional<std::vector<uint8_t>> DecodeField(const nlohmann::json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_string())
    return std::nullopt;
  // Empty for a missing field, for one that is not a string, and for text that does not decode.
  return base::Base64Decode(it->get_ref<const std::string&>());
}

bool TextField(const nlohmann::json& item, const char* key, std::string* out) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_string())
    return false;
  *out = it->get<std::string>();
  return true;
}

bool ParseItems(const nlohmann::json& root, KeychainContents* contents) {
  // Text that is not JSON arrives as a discarded value, which is no object and fails here. A
  // missing format number reads as 0 and fails too.
  if (!root.is_object() || root.value("format", 0) != kFormatVersion)
    return false;
  auto passwords = root.find("generic_passwords");
  auto keys = root.find("keys");
  if (passwords == root.end() || keys == root.end() || !passwords->is_array() ||
      !keys->is_array()) {
    return false;
  }
  for (const nlohmann::json& entry : *passwords) {
    GenericPasswordItem item;
    std::optional<std::vector<uint8_t>> data;
    if (!entry.is_object() || !TextField(entry, "service", &item.service) ||
        !TextField(entry, "account", &item.account) || !(data = DecodeField(entry, "data"))) {
      return false;
    }
    item.data = std::move(*data);
    contents->passwords.push_back(std::move(item));
  }
  for (const nlohmann::json& entry : *keys) {
    KeyItem key;
    std::optional<std::vector<uint8_t>> private_key;
    auto size = entry.is_object() ? entry.find("key_size_in_bits") : entry.end();
    auto flags = entry.is_object() ? entry.find("access_control_flags") : entry.end();
    // The order matters: the entry must be an object before its fields are looked up, and `size`
    // and `flags` must differ from end() before they are dereferenced. Flags must be unsigned, so
    // a negative number is refused.
    if (!entry.is_object() || !TextField(entry, "label", &key.label) ||
        !TextField(entry, "key_type", &key.key_type) ||
        !TextField(entry, "token_id", &key.token_id) ||
        !TextField(entry, "access_group", &key.access_group) ||
        !TextField(entry, "protection", &key.protection) || size == entry.end() ||
        !size->is_number_integer() || flags == entry.end() || !flags->is_number_unsigned() ||
        !(private_key = DecodeField(entry, "private_key"))) {
      return false;
    }
    key.key_size_in_bits = size->get<int>();
    key.access_control_flags = flags->get<uint64_t>();
    key.private_key = std::move(*private_key);
    contents->keys.push_back(std::move(key));
  }
  return true;
}

}  // namespace

bool ParseKeychainFile(std::string_view text, KeychainContents* contents) {
  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // On failure `contents` may already hold the entries before the bad one, so pass an object that
  // can be thrown away, as ReadContents does.
  const bool ok = ParseItems(root, contents);
  WipeSecrets(root);
  return ok;
}

std::string SerializeKeychainFile(const KeychainContents& contents) {
  // Starting from an explicit array makes an empty list come out as [] and not null, which
  // ParseItems would refuse.
  nlohmann::json passwords = nlohmann::json::array();
  for (const GenericPasswordItem& item : contents.passwords) {
    passwords.push_back({{"service", item.service},
                         {"account", item.account},
                         {"data", base::Base64Encode(item.data)}});
  }
  nlohmann::json keys = nlohmann::json::array();
  for (const KeyItem& key : contents.keys) {
    keys.push_back({{"label", key.label},
                    {"key_type", key.key_type},
                    {"token_id", key.token_id},
                    {"access_group", key.access_group},
                    {"key_size_in_bits", key.key_size_in_bits},
                    {"protection", key.protection},
                    {"access_control_flags", key.access_control_flags},
                    {"private_key", base::Base64Encode(key.private_key)}});
  }
  nlohmann::json root = {{"format", kFormatVersion},
                         {"generic_passwords", std::move(passwords)},
                         {"keys", std::move(keys)}};
  std::string text = root.dump(1);
  // Must follow the dump, since it overwrites the very strings that the dump reads.
  WipeSecrets(root);
  return text + "\n";
}

}  // namespace crypto
