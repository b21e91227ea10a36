/*
 * Reads hand out a copy of the items held in memory, while changes are worked on a copy that
 * replaces the items on success.
 */
#include "platform/mac/keychain/mock_apple_keychain.h"

namespace crypto {

OSStatus MockAppleKeychain::Read(KeychainContents* contents) const {
  if (error_ != security::errSecSuccess)
    return error_;
  *contents = contents_;
  return security::errSecSuccess;
}

OSStatus MockAppleKeychain::Modify(const std::function<OSStatus(KeychainContents&)>& change) const {
  if (error_ != security::errSecSuccess)
    return error_;
  if (add_error_ != security::errSecSuccess)
    return add_error_;
  // A `change` that fails half-way has altered this copy alone, so contents_ keeps its old items.
  KeychainContents changed = contents_;
  const OSStatus status = change(changed);
  if (status == security::errSecSuccess)
    contents_ = std::move(changed);
  return status;
}

}  // namespace crypto
