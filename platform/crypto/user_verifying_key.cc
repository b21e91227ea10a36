/*
 * Gives user-verifying providers under the same rule as Secure Enclave providers, and answers the
 * support question by trying to make one and posting whether that worked.
 */
#include "platform/crypto/user_verifying_key.h"

#include "platform/base/task_runner.h"
#include "platform/crypto/unexportable_key.h"

namespace crypto {

std::unique_ptr<UserVerifyingKeyProvider> GetUserVerifyingKeyProvider(
    UserVerifyingKeyConfig config) {
  if (!SecureEnclaveKeysAvailable(config.keychain_access_group))
    return nullptr;
  return std::make_unique<UserVerifyingKeyProvider>(std::move(config));
}

void AreUserVerifyingKeysSupported(UserVerifyingKeyConfig config,
                                   base::OnceCallback<void(bool)> callback) {
  const bool supported = GetUserVerifyingKeyProvider(std::move(config)) != nullptr;
  // Posting keeps the callback from running inside this call; the lambda is mutable because
  // running the callback moves it.
  base::PostTask([callback = std::move(callback), supported]() mutable {
    std::move(callback).Run(supported);
  });
}

}  // namespace crypto
