/*
 * Implements the item operations on top of two virtual calls, Read and Modify, which subclasses
 * supply. Lookups read a copy of the whole contents and scan it in stored order, so the first
 * match wins. Additions and deletions hand Modify a change, and any status but errSecSuccess from
 * it means that nothing is stored. Names are checked for UTF-8 before Modify is called, so a bad
 * one never reaches the store.
 */
#include "platform/mac/keychain/apple_keychain.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "platform/base/utf_string_conversions.h"

namespace crypto {
namespace {

bool Matches(const KeyItem& key, std::string_view label, std::string_view key_type) {
  return key.label == label && key.key_type == key_type;
}

}  // namespace

// The body runs before the vectors are destroyed, so the secrets are overwritten while their
// memory is still owned.
KeychainContents::~KeychainContents() {
  for (GenericPasswordItem& item : passwords)
    OPENSSL_cleanse(item.data.data(), item.data.size());
  for (KeyItem& key : keys)
    OPENSSL_cleanse(key.private_key.data(), key.private_key.size());
}

OSStatus AppleKeychain::FindGenericPassword(std::string_view service,
                                            std::string_view account,
                                            std::vector<uint8_t>* data) const {
  KeychainContents contents;
  if (const OSStatus status = Read(&contents); status != security::errSecSuccess)
    return status;
  for (const GenericPasswordItem& item : contents.passwords) {
    if (item.service == service && item.account == account) {
      *data = item.data;
      return security::errSecSuccess;
    }
  }
  return security::errSecItemNotFound;
}

OSStatus AppleKeychain::AddGenericPassword(std::string_view service,
                                           std::string_view account,
                                           std::span<const uint8_t> data) const {
  if (!base::IsStringUTF8(service) || !base::IsStringUTF8(account))
    return security::errSecParam;
  // The duplicate check sits inside the change so that check and append see the same contents;
  // FileKeychain holds its exclusive lock across both.
  return Modify([&](KeychainContents& contents) {
    for (const GenericPasswordItem& item : contents.passwords) {
      if (item.service == service && item.account == account)
        return security::errSecDuplicateItem;
    }
    contents.passwords.push_back({std::string(service), std::string(account),
                                  std::vector<uint8_t>(data.begin(), data.end())});
    return security::errSecSuccess;
  });
}

OSStatus AppleKeychain::AddKey(const KeyItem& key) const {
  for (const std::string* text :
       {&key.label, &key.key_type, &key.token_id, &key.access_group, &key.protection}) {
    if (!base::IsStringUTF8(*text))
      return security::errSecParam;
  }
  // Nothing is checked for duplicates here: keys with the same label and type can coexist, and
  // FindKey then gives the one added first.
  return Modify([&](KeychainContents& contents) {
    contents.keys.push_back(key);
    return security::errSecSuccess;
  });
}

OSStatus AppleKeychain::FindKey(std::string_view label,
                                std::string_view key_type,
                                KeyItem* key) const {
  KeychainContents contents;
  if (const OSStatus status = Read(&contents); status != security::errSecSuccess)
    return status;
  for (const KeyItem& item : contents.keys) {
    if (Matches(item, label, key_type)) {
      *key = item;
      return security::errSecSuccess;
    }
  }
  return security::errSecItemNotFound;
}

OSStatus AppleKeychain::DeleteKeys(std::string_view label, std::string_view key_type) const {
  return Modify([&](KeychainContents& contents) {
    const size_t before = contents.keys.size();
    std::erase_if(contents.keys, [&](KeyItem& key) {
      if (!Matches(key, label, key_type))
        return false;
      // KeyItem has no wiping destructor, so the bytes must be cleared before the element is
      // erased.
      OPENSSL_cleanse(key.private_key.data(), key.private_key.size());
      return true;
    });
    // An unchanged count means no match, and this status also keeps Modify from storing anything.
    return contents.keys.size() == before ? security::errSecItemNotFound : security::errSecSuccess;
  });
}

}  // namespace crypto
