/*
 * Decides whether a Secure Enclave key provider may be handed out and builds it, or builds a
 * software one without any check. SecureEnclaveKeysAvailable is the gate:
 * GetUnexportableKeyProvider turns its refusal into null, and the user-verifying keys ask it too.
 * Configurations passed for measurement collect in a process-wide list behind a mutex until a test
 * takes them.
 */
#include "platform/crypto/unexportable_key.h"

#include <mutex>
#include <utility>

#include "platform/mac/security/entitlements.h"

namespace crypto {
namespace {

std::mutex& MeasuredLock() {
  static std::mutex lock;
  return lock;
}

std::vector<UnexportableKeyProvider::Config>& Measured() {  // Guarded by MeasuredLock().
  static std::vector<UnexportableKeyProvider::Config> configs;
  return configs;
}

}  // namespace

const base::Feature kEnableMacUnexportableKeys{"EnableMacUnexportableKeys",
                                               base::FEATURE_ENABLED_BY_DEFAULT};

UnexportableKeyProvider::UnexportableKeyProvider(Config config, bool software)
    : config_(std::move(config)), software_(software) {}

UnexportableKeyProvider::~UnexportableKeyProvider() = default;

bool SecureEnclaveKeysAvailable(const std::string& keychain_access_group) {
  // Evaluation stops at the first false, so the entitlement lookup runs only for a non-empty group
  // with the enclave present.
  return base::FeatureList::IsEnabled(kEnableMacUnexportableKeys) &&
         !keychain_access_group.empty() && security::IsSecureEnclaveAvailable() &&
         security::RunningExecutableHasKeychainAccessGroup(keychain_access_group);
}

std::unique_ptr<UnexportableKeyProvider> GetUnexportableKeyProvider(
    UnexportableKeyProvider::Config config) {
  if (!SecureEnclaveKeysAvailable(config.keychain_access_group))
    return nullptr;
  return std::make_unique<UnexportableKeyProvider>(std::move(config), /*software=*/false);
}

std::unique_ptr<UnexportableKeyProvider> GetSoftwareUnsecureUnexportableKeyProvider() {
  return std::make_unique<UnexportableKeyProvider>(UnexportableKeyProvider::Config(),
                                                   /*software=*/true);
}

void MeasureTpmOperationsInternal(UnexportableKeyProvider::Config config) {
  std::lock_guard<std::mutex> hold(MeasuredLock());
  Measured().push_back(std::move(config));
}

std::vector<UnexportableKeyProvider::Config> TakeMeasuredConfigsForTesting() {
  std::lock_guard<std::mutex> hold(MeasuredLock());
  // The exchange leaves an empty list behind, so a second call returns only what was added since.
  return std::exchange(Measured(), {});
}

}  // namespace crypto
