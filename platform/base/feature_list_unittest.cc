/*
 * Tests defaults, nested overrides and lookup by name, relying on each scope's end to put the
 * earlier state back.
 */
#include "platform/base/feature_list.h"

#include <gtest/gtest.h>

namespace base {
namespace {

constexpr Feature kOffFeature{"TestOffFeature", FEATURE_DISABLED_BY_DEFAULT};
constexpr Feature kOnFeature{"TestOnFeature", FEATURE_ENABLED_BY_DEFAULT};

TEST(FeatureListTest, DefaultsAndNestedOverrides) {
  EXPECT_FALSE(FeatureList::IsEnabled(kOffFeature));
  EXPECT_TRUE(FeatureList::IsEnabled(kOnFeature));
  {
    ScopedFeatureOverrideForTesting on(kOffFeature, true);
    EXPECT_TRUE(FeatureList::IsEnabled(kOffFeature));
    EXPECT_TRUE(FeatureList::IsEnabled(kOnFeature));
    {
      // The inner override hides the outer one; its end must bring back true, not the feature's
      // default of off.
      ScopedFeatureOverrideForTesting off_again(kOffFeature, false);
      EXPECT_FALSE(FeatureList::IsEnabled(kOffFeature));
    }
    EXPECT_TRUE(FeatureList::IsEnabled(kOffFeature));
  }
  EXPECT_FALSE(FeatureList::IsEnabled(kOffFeature));
}

TEST(FeatureListTest, FeaturesAreToldApartByName) {
  // A separate object with the same name string shares the override, since the table is keyed by
  // name.
  constexpr Feature kSameName{"TestOffFeature", FEATURE_DISABLED_BY_DEFAULT};
  ScopedFeatureOverrideForTesting on(kOffFeature, true);
  EXPECT_TRUE(FeatureList::IsEnabled(kSameName));
}

}  // namespace
}  // namespace base
