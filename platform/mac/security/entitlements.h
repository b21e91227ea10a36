// The entitlements signed into an executable. This stand-in keeps them in a property list beside
// the executable, "<executable>.entitlements", which the signing set-up writes.
#ifndef PLATFORM_MAC_SECURITY_ENTITLEMENTS_H_
#define PLATFORM_MAC_SECURITY_ENTITLEMENTS_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace security {

inline constexpr char kKeychainAccessGroupsEntitlement[] = "keychain-access-groups";

std::filesystem::path EntitlementsPathFor(const std::filesystem::path& executable);

// The strings of the "keychain-access-groups" array in the entitlements of `executable`, in order;
// empty when there are none or the list is not a property-list dictionary.
std::vector<std::string> KeychainAccessGroupsOf(const std::filesystem::path& executable);

// True when the running executable's "keychain-access-groups" lists `group` character for
// character.
bool RunningExecutableHasKeychainAccessGroup(std::string_view group);

// Whether the machine has a Secure Enclave. The stand-in keeps its keys in software and answers
// yes unless a test says otherwise.
bool IsSecureEnclaveAvailable();
void SetSecureEnclaveAvailableForTesting(bool available);

}  // namespace security

#endif  // PLATFORM_MAC_SECURITY_ENTITLEMENTS_H_
