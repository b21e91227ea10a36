// The text of a keychain file: JSON with a format number and the generic-password and key items,
// their secrets in Base64. Copies of secrets made on the way are wiped.
#ifndef PLATFORM_MAC_KEYCHAIN_KEYCHAIN_FILE_FORMAT_H_
#define PLATFORM_MAC_KEYCHAIN_KEYCHAIN_FILE_FORMAT_H_

#include <string>
#include <string_view>

#include "platform/mac/keychain/apple_keychain.h"

namespace crypto {

// Appends the items of `text` to *contents; false, with *contents unusable, unless `text` is a
// whole keychain file of this format with every field of every item.
bool ParseKeychainFile(std::string_view text, KeychainContents* contents);

// The file text of `contents`; the caller wipes it when done.
std::string SerializeKeychainFile(const KeychainContents& contents);

}  // namespace crypto

#endif  // PLATFORM_MAC_KEYCHAIN_KEYCHAIN_FILE_FORMAT_H_
