/*
 * Checks a default constants object slot by slot against the product's server or the platform's
 * constants, so a getter wired to the wrong constant shows up.
 */
#include "chrome/updater/updater_constants.h"

#include <gtest/gtest.h>

#include "platform/updater/platform_constants.h"
#include "velmora/product_settings.h"

namespace updater {
namespace {

TEST(UpdaterConstantsTest, TheProductsEndpointsAndSigningOthersThePlatforms) {
  const UpdaterConstants constants;
  const std::string server = std::string("https://") + velmora::settings::kUpdateServerHost;
  // Fatal on a wrong size, because the next line indexes element 0.
  ASSERT_EQ(constants.UpdateURL().size(), 1u);
  EXPECT_EQ(constants.UpdateURL()[0], GURL(server + "/update"));
  EXPECT_EQ(constants.DeviceManagementURL().spec(), server + "/");
  EXPECT_TRUE(constants.UseCUP());
  // Each slot keeps its own platform value: no two swapped.
  EXPECT_EQ(constants.CrashUploadURL(), GURL(kPlatformCrashUploadUrl));
  EXPECT_EQ(constants.AppLogoURL(), GURL(kPlatformAppLogoUrl));
  EXPECT_EQ(constants.InitialDelay(), kPlatformInitialDelay);
  EXPECT_EQ(constants.ServerKeepAliveTime(), kPlatformServerKeepAlive);
  // These two endpoints must be valid https URLs outside the product's own update domain.
  for (const GURL& url : {constants.CrashUploadURL(), constants.AppLogoURL()}) {
    EXPECT_TRUE(url.is_valid());
    EXPECT_TRUE(url.SchemeIs("https"));
    EXPECT_FALSE(url.DomainIs(velmora::settings::kUpdateServerDomain)) << url;
  }
}

}  // namespace
}  // namespace updater
