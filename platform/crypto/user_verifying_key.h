// Providers of keys whose every use the user confirms (Touch ID or the login password).
#ifndef PLATFORM_CRYPTO_USER_VERIFYING_KEY_H_
#define PLATFORM_CRYPTO_USER_VERIFYING_KEY_H_

#include <memory>
#include <optional>
#include <string>

#include "platform/base/once_callback.h"

namespace crypto {

// The authentication context of a request that already verified the user.
struct AuthenticationContext {
  std::string id;
};

struct UserVerifyingKeyConfig {
  std::string keychain_access_group;
  std::optional<AuthenticationContext> authentication_context;
};

class UserVerifyingKeyProvider {
 public:
  explicit UserVerifyingKeyProvider(UserVerifyingKeyConfig config) : config_(std::move(config)) {}
  const UserVerifyingKeyConfig& config() const { return config_; }

 private:
  UserVerifyingKeyConfig config_;
};

// A provider for `config`, or null when Secure Enclave keys are not available for its group (the
// rule of SecureEnclaveKeysAvailable).
std::unique_ptr<UserVerifyingKeyProvider> GetUserVerifyingKeyProvider(
    UserVerifyingKeyConfig config);

// Posts whether GetUserVerifyingKeyProvider would give a provider for `config`.
void AreUserVerifyingKeysSupported(UserVerifyingKeyConfig config,
                                   base::OnceCallback<void(bool)> callback);

}  // namespace crypto

#endif  // PLATFORM_CRYPTO_USER_VERIFYING_KEY_H_
