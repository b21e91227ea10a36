// The files that the enterprise-reporting extension API keeps in the Endpoint Verification folder,
// under names its callers give.
#ifndef BRANDING_ENDPOINT_VERIFICATION_H_
#define BRANDING_ENDPOINT_VERIFICATION_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace branding {

// The file `name` in EndpointVerificationFolder(). Nothing when the folder cannot be determined
// or `name` is not one plain path component (empty, ".", ".." or holding "/"), since callers'
// names must not reach outside the folder.
std::optional<std::filesystem::path> EndpointVerificationFile(std::string_view name);

// Writes `data` as the file `name` (atomically, making the folder when missing). False when the
// name is refused or the file cannot be written.
bool StoreEndpointVerificationData(std::string_view name, std::string_view data);

// The content of the file `name`; nothing when the name is refused or there is no such regular
// file.
std::optional<std::string> RetrieveEndpointVerificationData(std::string_view name);

}  // namespace branding

#endif  // BRANDING_ENDPOINT_VERIFICATION_H_
