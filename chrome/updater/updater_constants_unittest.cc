#include "chrome/updater/updater_constants.h"

#include <gtest/gtest.h>

#include "velmora/product_settings.h"

namespace updater {
namespace {

TEST(UpdaterConstantsTest, TheProductsEndpointsAndSigningOthersThePlatforms) {
  const UpdaterConstants constants;
  const std::string server = std::string("https://") + velmora::settings::kUpdateServerHost;
  ASSERT_EQ(constants.UpdateURL().size(), 1u);
  EXPECT_EQ(constants.UpdateURL()[0], GURL(server + "/update"));
  EXPECT_EQ(constants.DeviceManagementURL().spec(), server + "/");
  EXPECT_TRUE(constants.UseCUP());
  for (const GURL& url : {constants.CrashUploadURL(), constants.AppLogoURL()}) {
    EXPECT_TRUE(url.is_valid());
    EXPECT_TRUE(url.SchemeIs("https"));
    EXPECT_FALSE(url.DomainIs(velmora::settings::kUpdateServerDomain)) << url;
  }
}

}  // namespace
}  // namespace updater
