// The browser's folders and files that carry the product's name: the product rows of the path
// provider, the initial-preferences file, the Endpoint Verification folder and the code-sign clone
// folder.
#ifndef BRANDING_PRODUCT_PATHS_H_
#define BRANDING_PRODUCT_PATHS_H_

#include <filesystem>
#include <optional>

namespace branding {

inline constexpr char kInitialPreferencesFileName[] = "Velmora Initial Preferences";
inline constexpr char kLegacyInitialPreferencesFileName[] = "Velmora Master Preferences";
inline constexpr char kExternalExtensionsFolderName[] = "External Extensions";
// Lower-case, and fixed rather than asked of the system.
inline constexpr char kSystemNativeMessagingHostsFolder[] =
    "/Library/Application Support/velmora/NativeMessagingHosts";
inline constexpr char kEndpointVerificationFolderName[] = "Endpoint Verification";
inline constexpr char kCodeSignCloneSuffix[] = "code_sign_clone";
inline constexpr char kQuarantineAttribute[] = "com.apple.quarantine";

// The product's rows of the path provider: DIR_STANDALONE_EXTERNAL_EXTENSIONS (1016), the
// local-domain Application Support folder + "Velmora" + "External Extensions", false when the
// system has no such folder; and DIR_NATIVE_MESSAGING (1027), kSystemNativeMessagingHostsFolder.
// Neither creates anything; false for any other key.
bool ProductPathProvider(int key, std::filesystem::path* path);
// Registers ProductPathProvider with the path service for its two keys.
void RegisterProductPathProvider();

// The initial-preferences file to load at first run: "Velmora Initial Preferences", then "Velmora
// Master Preferences", in the default user data directory (whatever directory this session uses),
// when one exists; else the local-domain Application Support folder + "Velmora" + "Velmora Initial
// Preferences" when it exists; else + "Velmora Master Preferences", which need not exist. Empty
// only when neither folder can be determined.
std::filesystem::path InitialPreferencesPath();

// The user's Application Support folder + "velmora" + "Endpoint Verification"; empty when the
// user's Application Support folder cannot be determined.
std::filesystem::path EndpointVerificationFolder();

// The per-user local folder of the system directory helper (selector 3), links resolved, +
// (id + ".code_sign_clone"), after removing the quarantine attribute from the folder as the helper
// named it. Nothing when the helper answers none or the resolved folder is not under
// "/private/var/folders/".
std::optional<std::filesystem::path> CloneTempFolder();

}  // namespace branding

#endif  // BRANDING_PRODUCT_PATHS_H_
