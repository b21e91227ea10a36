// The checks made before anything is installed; the installation itself is exercised end to end in
// the sandbox, where the blessing may write /Library and start a daemon as root.
#include "platform/mac/service_management/service_management.h"

#include "gtest/gtest.h"

namespace service_management {
namespace {

using authorization::AuthorizationRef;

AuthorizationRef Authorization(bool with_right) {
  const authorization::AuthorizationRights rights = {
      {authorization::kAuthorizationRightExecute, ""}};
  authorization::ScopedSecurityAgentForTesting agent([](const std::string&) { return true; });
  AuthorizationRef authorization = nullptr;
  authorization::AuthorizationCreate(with_right ? &rights : nullptr, nullptr,
                                     authorization::kAuthorizationFlagInteractionAllowed |
                                         authorization::kAuthorizationFlagExtendRights,
                                     &authorization);
  return authorization;
}

TEST(SMJobBlessTest, RefusesBeforeInstallingAnything) {
  AuthorizationRef with_right = Authorization(true);
  AuthorizationRef without_right = Authorization(false);
  struct Case {
    const char* domain;
    const char* label;
    AuthorizationRef authorization;
    int code;
  } const kCases[] = {
      {"kSMDomainUserLaunchd", "com.example.helper", with_right, kSMErrorInternalFailure},
      {kSMDomainSystemLaunchd, "com.example.helper", without_right, kSMErrorAuthorizationFailure},
      {kSMDomainSystemLaunchd, "com.example.helper", nullptr, kSMErrorAuthorizationFailure},
      {kSMDomainSystemLaunchd, "../escape", with_right, kSMErrorToolNotValid},
      // This test program is in no bundle, so it carries no helper tool.
      {kSMDomainSystemLaunchd, "com.example.helper", with_right, kSMErrorToolNotValid},
  };
  for (const Case& c : kCases) {
    BlessError error;
    EXPECT_FALSE(SMJobBless(c.domain, c.label, c.authorization, &error)) << c.label;
    EXPECT_EQ(error.code, c.code) << c.domain << " " << c.label;
    EXPECT_EQ(error.description.rfind("The operation couldn't be completed. (", 0), 0u);
  }
  authorization::AuthorizationFree(with_right, authorization::kAuthorizationFlagDestroyRights);
  authorization::AuthorizationFree(without_right, authorization::kAuthorizationFlagDestroyRights);
}

}  // namespace
}  // namespace service_management
