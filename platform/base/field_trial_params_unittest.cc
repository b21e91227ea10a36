/*
 * Exercises parameter lookup through nested scopes, a disabled feature and the boolean reader. The
 * tests set parameters through scoped objects, so the table is back in its former state when a
 * block ends.
 */
#include "platform/base/field_trial_params.h"

#include <gtest/gtest.h>

namespace base {
namespace {

constexpr Feature kTrialFeature{"TestTrialFeature", FEATURE_ENABLED_BY_DEFAULT};

TEST(FieldTrialParamsTest, ParamsNestAndNeedTheFeature) {
  EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "ServerUrl"), "");
  {
    ScopedFieldTrialParamsForTesting outer(kTrialFeature, {{"ServerUrl", "https://a.test/"}});
    EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "ServerUrl"), "https://a.test/");
    // Parameter names are compared with case, so this lookup misses.
    EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "serverurl"), "");
    {
      // The inner map replaces the outer one whole, which is why ServerUrl vanishes until this
      // block ends.
      ScopedFieldTrialParamsForTesting inner(kTrialFeature, {{"other", "1"}});
      EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "ServerUrl"), "");
    }
    EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "ServerUrl"), "https://a.test/");
    // A disabled feature's trial hands out nothing.
    ScopedFeatureOverrideForTesting off(kTrialFeature, false);
    EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "ServerUrl"), "");
  }
  EXPECT_EQ(GetFieldTrialParamValueByFeature(kTrialFeature, "ServerUrl"), "");
}

TEST(FieldTrialParamsTest, BooleanParams) {
  // Only the exact words true and false override the default: "TRUE" yields false and "1" yields
  // true purely because those are the defaults given.
  struct Case {
    const char* value;
    bool default_value;
    bool expected;
  } cases[] = {
      {"true", false, true}, {"false", true, false}, {"TRUE", false, false},
      {"1", true, true},     {"", true, true},
  };
  for (const Case& c : cases) {
    ScopedFieldTrialParamsForTesting params(kTrialFeature, {{"flag", c.value}});
    EXPECT_EQ(GetFieldTrialParamByFeatureAsBool(kTrialFeature, "flag", c.default_value), c.expected)
        << c.value;
  }
}

}  // namespace
}  // namespace base
