// A keychain in memory: what the browser uses under "use-mock-keychain", and what tests fill.
#ifndef PLATFORM_MAC_KEYCHAIN_MOCK_APPLE_KEYCHAIN_H_
#define PLATFORM_MAC_KEYCHAIN_MOCK_APPLE_KEYCHAIN_H_

#include "platform/mac/keychain/apple_keychain.h"

namespace crypto {

class MockAppleKeychain : public AppleKeychain {
 public:
  // Every later call answers `status` without touching the items; errSecSuccess ends that.
  void set_error(OSStatus status) { error_ = status; }
  // Only changes fail, with `status`; reads still answer.
  void set_add_error(OSStatus status) { add_error_ = status; }
  const KeychainContents& contents() const { return contents_; }

 protected:
  OSStatus Read(KeychainContents* contents) const override;
  OSStatus Modify(const std::function<OSStatus(KeychainContents&)>& change) const override;

 private:
  mutable KeychainContents contents_;
  OSStatus error_ = security::errSecSuccess;
  OSStatus add_error_ = security::errSecSuccess;
};

}  // namespace crypto

#endif  // PLATFORM_MAC_KEYCHAIN_MOCK_APPLE_KEYCHAIN_H_
