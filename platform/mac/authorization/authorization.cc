/*
 * Grants the administrator right and records it in an opaque object that the caller owns.
 * AuthorizationCreate checks each requested right, asks the agent unless the process runs as root,
 * and hands the object over once every right has passed. The agent is a replaceable callback with
 * a file-based default, guarded by one mutex.
 */
#include "platform/mac/authorization/authorization.h"

#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/base/regular_file.h"

namespace authorization {

// The transparent comparator lets AuthorizationHasRight look up a string_view without building a
// string.
struct AuthorizationOpaqueRef {
  std::set<std::string, std::less<>> rights;
};

namespace {

std::mutex& AgentLock() {
  static std::mutex lock;
  return lock;
}

// Empty by default, which makes AskAgent use the system agent.
SecurityAgent& AgentForTesting() {
  static SecurityAgent agent;
  return agent;
}

bool SystemAgent(const std::string& prompt) {
  const std::optional<std::string> answer = base::ReadRegularFile(
      kSecurityAgentAnswerPath, {.no_follow = true, .root_owned = true, .max_size = 4096});
  // Compares the first line exactly: "allow\nmore" passes, "allow " does not. Without a newline
  // the whole text is compared, and a failed read counts as refusal.
  return answer && answer->substr(0, answer->find('\n')) == "allow";
}

bool AskAgent(const std::string& prompt) {
  SecurityAgent agent;
  {
    // Copies the agent and releases the lock before calling it, since an agent that replaced the
    // agent itself would otherwise deadlock on this mutex.
    std::lock_guard<std::mutex> hold(AgentLock());
    agent = AgentForTesting();
  }
  return agent ? agent(prompt) : SystemAgent(prompt);
}

}  // namespace

OSStatus AuthorizationCreate(const AuthorizationRights* rights,
                             const AuthorizationEnvironment* environment,
                             AuthorizationFlags flags,
                             AuthorizationRef* authorization) {
  if (authorization == nullptr)
    return errAuthorizationInvalidRef;
  // Owned locally until the end, so an early error return frees it and leaves *authorization
  // untouched.
  auto created = std::make_unique<AuthorizationOpaqueRef>();
  if (rights != nullptr && (flags & kAuthorizationFlagExtendRights) != 0) {
    std::string prompt;
    if (environment != nullptr) {
      for (const AuthorizationItem& item : *environment) {
        // With several prompt items the last one wins; with none the prompt is empty.
        if (item.name == kAuthorizationEnvironmentPrompt)
          prompt = item.value;
      }
    }
    for (const AuthorizationItem& right : *rights) {
      // One unknown right fails the whole request, even after earlier rights were obtained.
      if (right.name != kAuthorizationRightExecute)
        return errAuthorizationDenied;
      if (geteuid() != 0) {
        if ((flags & kAuthorizationFlagInteractionAllowed) == 0)
          return errAuthorizationInteractionNotAllowed;
        if (!AskAgent(prompt))
          return errAuthorizationCanceled;
      }
      created->rights.insert(right.name);
    }
  }
  *authorization = created.release();
  return errAuthorizationSuccess;
}

OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags flags) {
  if (authorization == nullptr)
    return errAuthorizationInvalidRef;
  delete authorization;
  return errAuthorizationSuccess;
}

bool AuthorizationHasRight(AuthorizationRef authorization, std::string_view right) {
  return authorization != nullptr && authorization->rights.count(right) == 1;
}

ScopedSecurityAgentForTesting::ScopedSecurityAgentForTesting(SecurityAgent agent) {
  std::lock_guard<std::mutex> hold(AgentLock());
  // Saves the agent being replaced, so nested scopes must end in reverse order.
  previous_ = std::exchange(AgentForTesting(), std::move(agent));
}

ScopedSecurityAgentForTesting::~ScopedSecurityAgentForTesting() {
  std::lock_guard<std::mutex> hold(AgentLock());
  AgentForTesting() = std::move(previous_);
}

}  // namespace authorization
