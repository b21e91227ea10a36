/*
 * Supplies endpoints, delays and the signing switch through virtual getters. The update-check and
 * device-management URLs are parsed from the text built in updater_names; the other URLs and the
 * delays are platform constants, and signing is fixed on.
 */
#include "chrome/updater/updater_constants.h"

#include <string>

#include "chrome/updater/updater_names.h"
#include "platform/updater/platform_constants.h"

namespace updater {

// Parses the list afresh and returns it by value.
std::vector<GURL> UpdaterConstants::UpdateURL() const {
  std::vector<GURL> urls;
  for (const std::string& url : DefaultUpdateCheckUrls())
    urls.emplace_back(url);
  return urls;
}

GURL UpdaterConstants::CrashUploadURL() const {
  return GURL(kPlatformCrashUploadUrl);
}

GURL UpdaterConstants::DeviceManagementURL() const {
  return GURL(DefaultDeviceManagementUrl());
}

GURL UpdaterConstants::AppLogoURL() const {
  return GURL(kPlatformAppLogoUrl);
}

bool UpdaterConstants::UseCUP() const {
  return true;
}

std::chrono::seconds UpdaterConstants::InitialDelay() const {
  return kPlatformInitialDelay;
}

std::chrono::seconds UpdaterConstants::ServerKeepAliveTime() const {
  return kPlatformServerKeepAlive;
}

}  // namespace updater
