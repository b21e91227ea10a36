/*
 * Wraps an unexportable-key provider as a key source and finds the factory registered for a
 * source. TryCreate refuses to build a factory without a provider, which is what lets provider()
 * dereference its pointer unchecked.
 */
#include "platform/enterprise/private_key_factory.h"

namespace client_certificates {

std::unique_ptr<UnexportableKeyFactory> UnexportableKeyFactory::TryCreate(
    crypto::UnexportableKeyProvider::Config config) {
  std::unique_ptr<crypto::UnexportableKeyProvider> provider =
      crypto::GetUnexportableKeyProvider(std::move(config));
  if (!provider)
    return nullptr;
  // The constructor is private, out of reach of std::make_unique, hence the plain new.
  return std::unique_ptr<UnexportableKeyFactory>(new UnexportableKeyFactory(std::move(provider)));
}

UnexportableKeyFactory::UnexportableKeyFactory(
    std::unique_ptr<crypto::UnexportableKeyProvider> provider)
    : provider_(std::move(provider)) {}

const SourceKeyFactory* PrivateKeyFactory::GetSource(PrivateKeySource source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? nullptr : it->second.get();
}

}  // namespace client_certificates
