// Stand-in for the platform's policy providers: a loader reads one source's policies, a provider
// serves them, and a connector keeps a browser's providers, highest priority first.
#ifndef PLATFORM_POLICY_POLICY_PROVIDER_H_
#define PLATFORM_POLICY_POLICY_PROVIDER_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace policy {

// Reads the policies of one source as a dictionary of policy name -> value.
class AsyncPolicyLoader {
 public:
  virtual ~AsyncPolicyLoader() = default;
  virtual nlohmann::json Load() = 0;
};

// The managed-preferences loader of one application domain: the forced values kept in the managed
// policy file.
class PolicyLoaderMac : public AsyncPolicyLoader {
 public:
  // An empty `managed_policy_file` loads nothing.
  PolicyLoaderMac(std::string application_id, std::filesystem::path managed_policy_file);

  const std::string& application_id() const { return application_id_; }
  const std::filesystem::path& managed_policy_file() const { return managed_policy_file_; }

  // The file's top-level dictionary; empty when there is no file or it cannot be read.
  nlohmann::json Load() override;

 private:
  std::string application_id_;
  std::filesystem::path managed_policy_file_;
};

class ConfigurationPolicyProvider {
 public:
  virtual ~ConfigurationPolicyProvider() = default;
  // The provider's current policies.
  virtual nlohmann::json LoadPolicies() = 0;
};

// Serves what its loader reads.
class AsyncPolicyProvider : public ConfigurationPolicyProvider {
 public:
  explicit AsyncPolicyProvider(std::unique_ptr<AsyncPolicyLoader> loader);
  AsyncPolicyLoader* loader() const { return loader_.get(); }
  nlohmann::json LoadPolicies() override;

 private:
  std::unique_ptr<AsyncPolicyLoader> loader_;
};

// Policies given on the command line; only builds for testing take them, so it serves none here.
class CommandLinePolicyProvider : public ConfigurationPolicyProvider {
 public:
  nlohmann::json LoadPolicies() override;
};

class PolicyConnector {
 public:
  // Appends `provider` below the ones already added.
  void AddPolicyProvider(std::unique_ptr<ConfigurationPolicyProvider> provider);
  const std::vector<std::unique_ptr<ConfigurationPolicyProvider>>& providers() const {
    return providers_;
  }

 private:
  std::vector<std::unique_ptr<ConfigurationPolicyProvider>> providers_;
};

// Adds the providers that a browser puts after its platform provider.
void AddOtherBrowserPolicyProviders(PolicyConnector* connector);

}  // namespace policy

#endif  // PLATFORM_POLICY_POLICY_PROVIDER_H_
