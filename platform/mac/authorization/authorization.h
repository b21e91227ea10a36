// Authorization Services in their shape: a caller asks for rights, and the security agent asks the
// user to authenticate as an administrator. Only the administrator right exists here; root holds it
// without being asked, as its rule allows.
#ifndef PLATFORM_MAC_AUTHORIZATION_AUTHORIZATION_H_
#define PLATFORM_MAC_AUTHORIZATION_AUTHORIZATION_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace authorization {

using OSStatus = int32_t;
using AuthorizationFlags = uint32_t;

inline constexpr OSStatus errAuthorizationSuccess = 0;
inline constexpr OSStatus errAuthorizationInvalidSet = -60001;
inline constexpr OSStatus errAuthorizationInvalidRef = -60002;
inline constexpr OSStatus errAuthorizationDenied = -60005;
inline constexpr OSStatus errAuthorizationCanceled = -60006;
inline constexpr OSStatus errAuthorizationInteractionNotAllowed = -60007;

inline constexpr AuthorizationFlags kAuthorizationFlagDefaults = 0;
inline constexpr AuthorizationFlags kAuthorizationFlagInteractionAllowed = 1 << 0;
inline constexpr AuthorizationFlags kAuthorizationFlagExtendRights = 1 << 1;
inline constexpr AuthorizationFlags kAuthorizationFlagPartialRights = 1 << 2;
inline constexpr AuthorizationFlags kAuthorizationFlagDestroyRights = 1 << 3;
inline constexpr AuthorizationFlags kAuthorizationFlagPreAuthorize = 1 << 4;

// The administrator right.
inline constexpr char kAuthorizationRightExecute[] = "system.privilege.admin";
// Environment item whose value is the text the agent shows.
inline constexpr char kAuthorizationEnvironmentPrompt[] = "prompt";

struct AuthorizationItem {
  std::string name;
  std::string value;
};
using AuthorizationRights = std::vector<AuthorizationItem>;
using AuthorizationEnvironment = std::vector<AuthorizationItem>;

struct AuthorizationOpaqueRef;
using AuthorizationRef = AuthorizationOpaqueRef*;

// Makes an authorization holding `rights` (none: an empty one). With kAuthorizationFlagExtendRights
// a right not yet held is obtained: root holds the administrator right at once; anyone else only
// when interaction is allowed and the agent says the user authenticated
// (errAuthorizationInteractionNotAllowed, errAuthorizationCanceled otherwise). An unknown right is
// errAuthorizationDenied. On success the caller frees *authorization with AuthorizationFree.
OSStatus AuthorizationCreate(const AuthorizationRights* rights,
                             const AuthorizationEnvironment* environment,
                             AuthorizationFlags flags,
                             AuthorizationRef* authorization);

// Frees the authorization; with kAuthorizationFlagDestroyRights its rights end with it.
OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags flags);

// Whether `authorization` holds `right`; the question a privileged service asks of a client's
// authorization.
bool AuthorizationHasRight(AuthorizationRef authorization, std::string_view right);

// The agent: shown the prompt, answers whether the user authenticated as an administrator. The
// system's agent takes the answer from the first line of kSecurityAgentAnswerPath ("allow"), a
// file honoured only when root alone can have written it.
inline constexpr char kSecurityAgentAnswerPath[] = "/etc/darwin-stand-in/authorization-answer";
using SecurityAgent = std::function<bool(const std::string& prompt)>;

// Replaces the agent while it lives.
class ScopedSecurityAgentForTesting {
 public:
  explicit ScopedSecurityAgentForTesting(SecurityAgent agent);
  ~ScopedSecurityAgentForTesting();
  ScopedSecurityAgentForTesting(const ScopedSecurityAgentForTesting&) = delete;
  ScopedSecurityAgentForTesting& operator=(const ScopedSecurityAgentForTesting&) = delete;

 private:
  SecurityAgent previous_;
};

}  // namespace authorization

#endif  // PLATFORM_MAC_AUTHORIZATION_AUTHORIZATION_H_
