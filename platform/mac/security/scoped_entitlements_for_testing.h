// Makes the running executable, as the path service reports it, a file in a temporary folder whose
// entitlements list the given keychain access groups, while the object lives.
#ifndef PLATFORM_MAC_SECURITY_SCOPED_ENTITLEMENTS_FOR_TESTING_H_
#define PLATFORM_MAC_SECURITY_SCOPED_ENTITLEMENTS_FOR_TESTING_H_

#include <string>
#include <vector>

#include "platform/base/scoped_temp_dir.h"

namespace security {

class ScopedEntitlementsForTesting {
 public:
  explicit ScopedEntitlementsForTesting(const std::vector<std::string>& keychain_access_groups);
  ~ScopedEntitlementsForTesting();
  ScopedEntitlementsForTesting(const ScopedEntitlementsForTesting&) = delete;
  ScopedEntitlementsForTesting& operator=(const ScopedEntitlementsForTesting&) = delete;

  // False when the files could not be laid out.
  bool ok() const { return ok_; }

 private:
  base::ScopedTempDir temp_dir_;
  bool ok_ = false;
};

}  // namespace security

#endif  // PLATFORM_MAC_SECURITY_SCOPED_ENTITLEMENTS_FOR_TESTING_H_
