// What a device-management server job carries into its request's query.
#ifndef PLATFORM_POLICY_DM_JOB_CONFIGURATION_H_
#define PLATFORM_POLICY_DM_JOB_CONFIGURATION_H_

#include <optional>
#include <string>

namespace policy {

struct DMServerJobConfiguration {
  std::string job_type_name;  // "register", "policy", ...
  std::string client_id;
  std::optional<std::string> profile_id;
  bool critical = false;
};

}  // namespace policy

#endif  // PLATFORM_POLICY_DM_JOB_CONFIGURATION_H_
