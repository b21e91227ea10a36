/*
 * Serves policies by passing each request from a provider to its loader and from there to the
 * property list file. Nothing is cached, so a changed file shows up at the next load. The
 * connector only stores its providers in the order they were added.
 */
#include "platform/policy/policy_provider.h"

#include <utility>

#include "platform/policy/policy_plist.h"

namespace policy {

PolicyLoaderMac::PolicyLoaderMac(std::string application_id,
                                 std::filesystem::path managed_policy_file)
    : application_id_(std::move(application_id)),
      managed_policy_file_(std::move(managed_policy_file)) {}

nlohmann::json PolicyLoaderMac::Load() {
  if (managed_policy_file_.empty())
    return nlohmann::json::object();
  return LoadPolicyDictionary(managed_policy_file_);
}

AsyncPolicyProvider::AsyncPolicyProvider(std::unique_ptr<AsyncPolicyLoader> loader)
    : loader_(std::move(loader)) {}

nlohmann::json AsyncPolicyProvider::LoadPolicies() {
  return loader_->Load();
}

nlohmann::json CommandLinePolicyProvider::LoadPolicies() {
  return nlohmann::json::object();
}

void PolicyConnector::AddPolicyProvider(std::unique_ptr<ConfigurationPolicyProvider> provider) {
  providers_.push_back(std::move(provider));
}

// Order of insertion is the priority, so call this after adding the platform provider.
void AddOtherBrowserPolicyProviders(PolicyConnector* connector) {
  connector->AddPolicyProvider(std::make_unique<CommandLinePolicyProvider>());
}

}  // namespace policy
