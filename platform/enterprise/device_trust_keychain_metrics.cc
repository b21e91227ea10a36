/*
 * Keeps keychain failure records in a process-wide list that Log appends to and
 * TakeRecordsForTesting empties. Both hold the mutex for the whole access, since Records() hands
 * out a bare reference.
 */
#include "platform/enterprise/device_trust_keychain_metrics.h"

#include <mutex>
#include <utility>

namespace enterprise_connectors {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<KeychainErrorRecord>& Records() {  // Guarded by Lock().
  static std::vector<KeychainErrorRecord> records;
  return records;
}

}  // namespace

void DeviceTrustKeychainMetrics::Log(KeychainOperation operation,
                                     KeyPersistence persistence,
                                     int32_t status) {
  std::lock_guard<std::mutex> hold(Lock());
  Records().push_back({operation, persistence, status});
}

std::vector<KeychainErrorRecord> DeviceTrustKeychainMetrics::TakeRecordsForTesting() {
  std::lock_guard<std::mutex> hold(Lock());
  // Taking the old list and leaving an empty one happen under one lock, so no record is lost in
  // between.
  return std::exchange(Records(), {});
}

}  // namespace enterprise_connectors
