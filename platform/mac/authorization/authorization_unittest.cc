/*
 * Checks the authorization calls on both sides of the root boundary: an ordinary user's request
 * hangs on a scripted agent's answer, while root's is granted without asking. Ask carries one
 * request from creation to release and returns what it saw, so a test compares plain values. The
 * user-side checks run in a forked child, because a process that has given up root could not take
 * it back for the tests that follow.
 */
#include "platform/mac/authorization/authorization.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "gtest/gtest.h"

namespace authorization {
namespace {

constexpr AuthorizationFlags kAskFlags = kAuthorizationFlagInteractionAllowed |
                                         kAuthorizationFlagExtendRights |
                                         kAuthorizationFlagPreAuthorize;

// Starts out as a failure: status 1 is not errAuthorizationSuccess, so a request that fills
// nothing in cannot pass for a grant.
struct Outcome {
  OSStatus status = 1;
  bool holds_right = false;
  int agent_calls = 0;
  std::string prompt;
};

Outcome Ask(AuthorizationFlags flags,
            bool agent_allows,
            const char* right = kAuthorizationRightExecute) {
  Outcome outcome;
  // The callback writes into `outcome` by reference, so `outcome` is declared first and outlives
  // the agent.
  ScopedSecurityAgentForTesting agent([&](const std::string& prompt) {
    ++outcome.agent_calls;
    outcome.prompt = prompt;
    return agent_allows;
  });
  const AuthorizationRights rights = {{right, ""}};
  const AuthorizationEnvironment environment = {{kAuthorizationEnvironmentPrompt, "Velmora asks"}};
  AuthorizationRef authorization = nullptr;
  outcome.status = AuthorizationCreate(&rights, &environment, flags, &authorization);
  // Asks about the execute right even when another `right` was requested, and does so before the
  // free, which ends the reference.
  outcome.holds_right = AuthorizationHasRight(authorization, kAuthorizationRightExecute);
  if (authorization != nullptr)
    AuthorizationFree(authorization, kAuthorizationFlagDestroyRights);
  return outcome;
}

// Runs `check` in a child that is not root, since root holds the right without the agent. The
// child's exit status is how many expectations failed.
void ExpectAsUser(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is dropped first: once the user id is no longer 0, setgid would be refused. Status
    // 100 keeps a failed drop apart from the small failure counts.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(100);
    _exit(check());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expectations that failed as an ordinary user";
}

TEST(AuthorizationTest, OrdinaryUserNeedsTheAgentsYes) {
  ExpectAsUser([] {
    int failures = 0;
    const Outcome allowed = Ask(kAskFlags, true);
    // Adds 0 or 1 however many parts fail, so the three sums give an exit status from 0 to 3. The
    // child's own gtest failures would never reach the parent.
    failures += allowed.status != errAuthorizationSuccess || !allowed.holds_right ||
                allowed.agent_calls != 1 || allowed.prompt != "Velmora asks";
    const Outcome refused = Ask(kAskFlags, false);
    failures += refused.status != errAuthorizationCanceled || refused.holds_right;
    // The agent would say yes here, but without the interaction flag it must not even be called.
    const Outcome silent = Ask(kAuthorizationFlagExtendRights, true);
    failures += silent.status != errAuthorizationInteractionNotAllowed || silent.agent_calls != 0;
    return failures;
  });
}

TEST(AuthorizationTest, RootHoldsTheRightWithoutBeingAsked) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root";
  const Outcome outcome = Ask(kAskFlags, false);
  EXPECT_EQ(outcome.status, errAuthorizationSuccess);
  EXPECT_TRUE(outcome.holds_right);
  EXPECT_EQ(outcome.agent_calls, 0);
}

TEST(AuthorizationTest, UnknownRightsAndEmptyAuthorizations) {
  EXPECT_EQ(Ask(kAskFlags, true, "system.privilege.other").status, errAuthorizationDenied);
  // Without extending, nothing is obtained and nobody is asked.
  const Outcome empty = Ask(kAuthorizationFlagDefaults, true);
  EXPECT_EQ(empty.status, errAuthorizationSuccess);
  EXPECT_FALSE(empty.holds_right);
  EXPECT_EQ(empty.agent_calls, 0);
  EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAskFlags, nullptr), errAuthorizationInvalidRef);
  EXPECT_EQ(AuthorizationFree(nullptr, kAuthorizationFlagDestroyRights),
            errAuthorizationInvalidRef);
  EXPECT_FALSE(AuthorizationHasRight(nullptr, kAuthorizationRightExecute));
}

}  // namespace
}  // namespace authorization
