// What a tab overrides of the user agent it sends: the text and the client-hint metadata.
#ifndef PLATFORM_CONTENT_USER_AGENT_OVERRIDE_H_
#define PLATFORM_CONTENT_USER_AGENT_OVERRIDE_H_

#include <optional>
#include <string>
#include <vector>

namespace content {

struct UserAgentMetadata {
  std::string platform;
  std::vector<std::string> form_factors;
};

struct UserAgentOverride {
  std::string ua_string_override;
  std::optional<UserAgentMetadata> ua_metadata_override;
};

// A tab's override and whether its current navigation entry uses it.
struct TabUserAgent {
  UserAgentOverride user_agent_override;
  bool entry_overrides_user_agent = false;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_USER_AGENT_OVERRIDE_H_
