/*
 * Works out where the product's own folders and files lie, using the system's search paths, the
 * path service and the per-user directory helper. Two folders are answered by key through
 * ProductPathProvider, which the path service can call once RegisterProductPathProvider has run;
 * the rest come from plain functions that callers use directly. A folder that can't be determined
 * is reported as false, an empty path or nullopt, so a caller has to test the result before
 * building on it.
 */
#include "branding/product_paths.h"

#include <limits.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <string_view>

#include "branding/bundle_identity.h"
#include "branding/product_identity.h"
#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/mac/darwin/dirhelper.h"
#include "platform/mac/darwin/xattr.h"
#include "platform/mac/foundation/search_paths.h"

namespace branding {
namespace {

constexpr std::string_view kPerUserFoldersPrefix = "/private/var/folders/";

std::optional<std::filesystem::path> LocalApplicationSupport() {
  return foundation::FirstSearchPathFolder(foundation::NSApplicationSupportDirectory,
                                           foundation::NSLocalDomainMask);
}

}  // namespace

bool ProductPathProvider(int key, std::filesystem::path* path) {
  switch (key) {
    case chrome::DIR_STANDALONE_EXTERNAL_EXTENSIONS: {
      std::optional<std::filesystem::path> support = LocalApplicationSupport();
      // Returning before the assignment leaves the caller's path as it was.
      if (!support)
        return false;
      *path = *support / kProductName / kExternalExtensionsFolderName;
      return true;
    }
    case chrome::DIR_NATIVE_MESSAGING:
      *path = kSystemNativeMessagingHostsFolder;
      return true;
  }
  return false;
}

void RegisterProductPathProvider() {
  // Each range is one key wide, its end excluded. One range over both keys would also claim the
  // keys between them, for which the provider returns false.
  base::PathService::RegisterProvider(&ProductPathProvider,
                                      chrome::DIR_STANDALONE_EXTERNAL_EXTENSIONS,
                                      chrome::DIR_STANDALONE_EXTERNAL_EXTENSIONS + 1);
  base::PathService::RegisterProvider(&ProductPathProvider, chrome::DIR_NATIVE_MESSAGING,
                                      chrome::DIR_NATIVE_MESSAGING + 1);
}

std::filesystem::path InitialPreferencesPath() {
  if (std::optional<std::filesystem::path> user_data = DefaultUserDataDirectory()) {
    for (const char* name : {kInitialPreferencesFileName, kLegacyInitialPreferencesFileName}) {
      if (base::PathExists(*user_data / name))
        return *user_data / name;
    }
  }
  std::optional<std::filesystem::path> support = LocalApplicationSupport();
  if (!support)
    return {};
  const std::filesystem::path folder = *support / kProductName;
  if (base::PathExists(folder / kInitialPreferencesFileName))
    return folder / kInitialPreferencesFileName;
  return folder / kLegacyInitialPreferencesFileName;
}

std::filesystem::path EndpointVerificationFolder() {
  std::filesystem::path support;
  if (!base::PathService::Get(base::DIR_APP_DATA, &support))
    return {};
  return support / kProductNameLowerCase / kEndpointVerificationFolderName;
}

std::optional<std::filesystem::path> CloneTempFolder() {
  char buffer[1024];
  if (!darwin::_dirhelper(darwin::DIRHELPER_USER_LOCAL_TRANSLOCATION, buffer, sizeof(buffer)))
    return std::nullopt;
  // With a null second argument realpath allocates its result with malloc, hence free as the
  // deleter. Links are resolved before the prefix test because macOS reaches /private/var through
  // the link /var.
  std::unique_ptr<char, decltype(&free)> resolved(realpath(buffer, nullptr), &free);
  if (!resolved)
    return std::nullopt;
  const std::string absolute(resolved.get());
  // The prefix ends in a slash, so a sibling such as "/private/var/foldersX" doesn't match, and a
  // shorter path compares unequal.
  if (absolute.compare(0, kPerUserFoldersPrefix.size(), kPerUserFoldersPrefix) != 0)
    return std::nullopt;
  // Best effort: a folder that never had the attribute fails here too.
  darwin::removexattr(buffer, kQuarantineAttribute, 0);
  // An identifier "org.example.App" gives the last component "org.example.App.code_sign_clone".
  return std::filesystem::path(absolute) /
         (std::string(BaseBundleIdentifier()) + "." + kCodeSignCloneSuffix);
}

}  // namespace branding
