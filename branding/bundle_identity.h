// The browser's bundle identity: the base bundle identifier taken from the enclosing app bundle at
// start-up, and the framework and product folders derived from the running executable.
#ifndef BRANDING_BUNDLE_IDENTITY_H_
#define BRANDING_BUNDLE_IDENTITY_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/mac/bundle/bundle.h"

namespace branding {

// The stored base bundle identifier, or kDefaultBundleIdentifier while none is stored. Never null;
// the text stays valid until the next SetUpBundleIdentity.
const char* BaseBundleIdentifier();

// Start-up step, run once from ChromeMain before the platform starts its threads: sets the
// framework bundle override, stores the enclosing bundle's identifier (or none) and points the
// child-process executable (path key 4000) at the helper app.
void SetUpBundleIdentity();

// The versioned framework folder .../Velmora Framework.framework/Versions/129.0.6668.1, found from
// the running executable (helper apps reach it from inside its Helpers folder). Empty when the
// executable path is unknown.
std::filesystem::path VersionedFrameworkPath();

// VersionedFrameworkPath + "Helpers", and the helper app's executable inside it.
std::filesystem::path HelpersFolderPath();
std::filesystem::path HelperExecutablePath();

// The application bundle that encloses the framework, or null; computed once per process.
std::shared_ptr<const mac::Bundle> EnclosingAppBundle();

// The bundle's "CrProductDirName", or kProductName when the bundle is null or the value is missing,
// empty or not a string.
std::string ProductDirectoryName(const mac::Bundle* bundle);

// ProductDirectoryName of EnclosingAppBundle, computed once per process and then kept.
std::string ProductDirectoryName();

// The user's Application Support folder + ProductDirectoryName(); nullopt when the home folder is
// unknown.
std::optional<std::filesystem::path> DefaultUserDataDirectory();

// Forgets the stored identifier, the once-computed values and the framework bundle override.
void ResetBundleIdentityForTesting();

}  // namespace branding

#endif  // BRANDING_BUNDLE_IDENTITY_H_
