// A profile's service for unexportable keys; it exists only with a provider to make them.
#ifndef PLATFORM_CRYPTO_UNEXPORTABLE_KEY_SERVICE_H_
#define PLATFORM_CRYPTO_UNEXPORTABLE_KEY_SERVICE_H_

#include <memory>

#include "platform/crypto/unexportable_key.h"
#include "platform/keyed_service/keyed_service.h"

namespace unexportable_keys {

class UnexportableKeyService : public KeyedService {
 public:
  explicit UnexportableKeyService(std::unique_ptr<crypto::UnexportableKeyProvider> provider)
      : provider_(std::move(provider)) {}
  const crypto::UnexportableKeyProvider& provider() const { return *provider_; }

 private:
  std::unique_ptr<crypto::UnexportableKeyProvider> provider_;
};

}  // namespace unexportable_keys

#endif  // PLATFORM_CRYPTO_UNEXPORTABLE_KEY_SERVICE_H_
