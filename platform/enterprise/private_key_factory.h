// Where enterprise client certificates get their private keys: one factory per key source.
#ifndef PLATFORM_ENTERPRISE_PRIVATE_KEY_FACTORY_H_
#define PLATFORM_ENTERPRISE_PRIVATE_KEY_FACTORY_H_

#include <map>
#include <memory>

#include "platform/crypto/unexportable_key.h"

namespace client_certificates {

enum class PrivateKeySource { kUnexportableKey = 0, kSoftwareKey = 1 };

// The factory of one source.
class SourceKeyFactory {
 public:
  virtual ~SourceKeyFactory() = default;
  virtual PrivateKeySource source() const = 0;
};

// Keys from an unexportable-key provider.
class UnexportableKeyFactory : public SourceKeyFactory {
 public:
  // Null when the platform gives no unexportable-key provider for `config`.
  static std::unique_ptr<UnexportableKeyFactory> TryCreate(
      crypto::UnexportableKeyProvider::Config config);
  PrivateKeySource source() const override { return PrivateKeySource::kUnexportableKey; }
  const crypto::UnexportableKeyProvider& provider() const { return *provider_; }

 private:
  explicit UnexportableKeyFactory(std::unique_ptr<crypto::UnexportableKeyProvider> provider);
  std::unique_ptr<crypto::UnexportableKeyProvider> provider_;
};

// Keys made and kept in software.
class SoftwareKeyFactory : public SourceKeyFactory {
 public:
  PrivateKeySource source() const override { return PrivateKeySource::kSoftwareKey; }
};

class PrivateKeyFactory {
 public:
  using SourceFactories = std::map<PrivateKeySource, std::unique_ptr<SourceKeyFactory>>;
  explicit PrivateKeyFactory(SourceFactories sources) : sources_(std::move(sources)) {}

  // The factory of `source`, or null when this factory has none.
  const SourceKeyFactory* GetSource(PrivateKeySource source) const;

 private:
  SourceFactories sources_;
};

}  // namespace client_certificates

#endif  // PLATFORM_ENTERPRISE_PRIVATE_KEY_FACTORY_H_
