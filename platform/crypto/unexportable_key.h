// Providers of keys that cannot leave the machine: Secure Enclave keys in a keychain access group,
// or, for tests and one insecure feature, software keys.
#ifndef PLATFORM_CRYPTO_UNEXPORTABLE_KEY_H_
#define PLATFORM_CRYPTO_UNEXPORTABLE_KEY_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/base/feature_list.h"

namespace crypto {

// On by default; without it no Secure Enclave provider is given.
extern const base::Feature kEnableMacUnexportableKeys;

class UnexportableKeyProvider {
 public:
  struct Config {
    enum class AccessControl { kNone, kUserPresence };
    std::string keychain_access_group;
    std::string application_tag;
    AccessControl access_control = AccessControl::kNone;
  };

  UnexportableKeyProvider(Config config, bool software);
  virtual ~UnexportableKeyProvider();

  // The configuration it was made with; empty for the software provider.
  const Config& config() const { return config_; }
  bool is_software() const { return software_; }

 private:
  Config config_;
  bool software_;
};

// True when Secure Enclave keys may be made in `keychain_access_group`: the feature is on, the
// group is not empty, the enclave is there and the running executable's "keychain-access-groups"
// entitlement lists the group exactly.
bool SecureEnclaveKeysAvailable(const std::string& keychain_access_group);

// A Secure Enclave provider for `config`, or null when SecureEnclaveKeysAvailable says no.
std::unique_ptr<UnexportableKeyProvider> GetUnexportableKeyProvider(
    UnexportableKeyProvider::Config config);

// Software keys; always given, uses no group.
std::unique_ptr<UnexportableKeyProvider> GetSoftwareUnsecureUnexportableKeyProvider();

// The platform's measurement of Secure Enclave operations, posted at browser start with the
// configuration to measure. This stand-in keeps the configurations it was given.
void MeasureTpmOperationsInternal(UnexportableKeyProvider::Config config);
std::vector<UnexportableKeyProvider::Config> TakeMeasuredConfigsForTesting();

}  // namespace crypto

#endif  // PLATFORM_CRYPTO_UNEXPORTABLE_KEY_H_
