// The device-trust connector's record of keychain failures on its signing key. This stand-in keeps
// the records in memory.
#ifndef PLATFORM_ENTERPRISE_DEVICE_TRUST_KEYCHAIN_METRICS_H_
#define PLATFORM_ENTERPRISE_DEVICE_TRUST_KEYCHAIN_METRICS_H_

#include <cstdint>
#include <vector>

namespace enterprise_connectors {

enum class KeychainOperation { kCreate, kDelete, kUpdate, kQuery };
enum class KeyPersistence { kPermanent, kTemporary };

struct KeychainErrorRecord {
  KeychainOperation operation;
  KeyPersistence persistence;
  int32_t status;
};

class DeviceTrustKeychainMetrics {
 public:
  static void Log(KeychainOperation operation, KeyPersistence persistence, int32_t status);
  static std::vector<KeychainErrorRecord> TakeRecordsForTesting();
};

}  // namespace enterprise_connectors

#endif  // PLATFORM_ENTERPRISE_DEVICE_TRUST_KEYCHAIN_METRICS_H_
