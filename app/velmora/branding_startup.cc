/*
 * Connects the branding code to the platform's hooks, then runs the parts that need a profile and
 * describes the outcome. RegisterBrandingPoints puts the keychain into a process-wide state and
 * installs a password callback. RunBrandingStartup later makes the encryptor ask for its password;
 * the callback leaves the source and status of that lookup in the shared state, from which they
 * are copied into the result. Registration has to come first, because the callback uses the
 * keychain it stores.
 */
#include "app/velmora/branding_startup.h"

#include <memory>
#include <mutex>

#include "branding/engine_icons.h"
#include "branding/key_configurations.h"
#include "branding/search_engine_defaults.h"
#include "branding/user_agent.h"
#include "platform/base/command_line.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/keyed_service/profile_service_factories.h"
#include "platform/mac/keychain/default_keychain.h"
#include "platform/os_crypt/os_crypt.h"
#include "platform/search_engines/default_search_manager.h"
#include "platform/search_engines/search_engine_choice_service.h"
#include "platform/search_engines/template_url_prepopulate_data.h"
#include "platform/ui/theme_resources.h"

namespace velmora_shell {
namespace {

// The encryptor asks for its password once per process; what the lookup found is kept for the
// report, never the password.
struct SafeStorageState {
  // Guards `source` and `status`, which the password callback writes and RunBrandingStartup reads.
  // The keychain pointer is set without it, during registration.
  std::mutex lock;
  std::unique_ptr<crypto::AppleKeychain> keychain;
  branding::KeychainPasswordResult::Source source =
      branding::KeychainPasswordResult::Source::kUnavailable;
  security::OSStatus status = security::errSecSuccess;
};

SafeStorageState& GetSafeStorageState() {
  // Allocated once and not deleted, so no destructor runs at exit and the state stays usable
  // during shutdown.
  static SafeStorageState* state = new SafeStorageState;
  return *state;
}

// The lock is held through the keychain lookup, so a reader waits for one in progress. The
// explicit move is needed because returning a member of a local copies it otherwise.
std::string LookUpMasterPassword() {
  SafeStorageState& state = GetSafeStorageState();
  std::lock_guard<std::mutex> hold(state.lock);
  branding::KeychainPasswordResult result = branding::GetKeychainPassword(*state.keychain);
  state.source = result.source;
  state.status = result.status;
  return std::move(result.password);
}

// The returned factory is not used; the call is made so that the instance exists once the
// factories are built.
void BuildBrandingServiceFactories() {
  branding::UnexportableKeyServiceFactory::GetInstance();
}

}  // namespace

void RegisterBrandingPoints() {
  TemplateURLPrepopulateData::SetEngineTables({&branding::FixedPrepopulatedEngines,
                                               branding::kAllPrepopulatedEngines,
                                               branding::kFallbackSearchEngineId});
  ui::SetProductThemeImageResources(branding::kSearchEngineThemeImages);
  // Stored before the password source is installed, since LookUpMasterPassword dereferences it
  // without a test. The choice of keychain depends on the command line, which must be initialized
  // by now.
  GetSafeStorageState().keychain =
      crypto::CreateDefaultKeychain(*base::CommandLine::ForCurrentProcess());
  os_crypt::SetPasswordSource(&LookUpMasterPassword);
  keyed_service::AddPlatformServiceFactoriesBuilder(&BuildBrandingServiceFactories);
}

BrandingStartup RunBrandingStartup(PrefService* profile_prefs) {
  BrandingStartup startup;
  // Declared before the manager that receives its address, so it is destroyed after it.
  search_engines::SearchEngineChoiceService choice_service(search_engines::kCountryIdUnknown);
  const DefaultSearchEngineManager manager(profile_prefs, &choice_service, nullptr);
  // Null leaves has_search_engine false, and the report prints "none". Name and id are copied
  // because the manager ends with this function.
  if (const TemplateURLData* engine = manager.GetFallbackSearchEngine()) {
    startup.has_search_engine = true;
    startup.search_engine_name = base::UTF16ToUTF8(engine->short_name);
    startup.search_engine_id = engine->prepopulate_id;
  }
  startup.user_agent = branding::GetUserAgent(branding::UserAgentReductionState::kDefault);

  // The answer is ignored; the call is there to make the encryptor need its key. It must stay
  // above the lock below, because LookUpMasterPassword takes the same non-recursive mutex and
  // would deadlock if called on this thread.
  os_crypt::IsEncryptionAvailable();
  SafeStorageState& state = GetSafeStorageState();
  std::lock_guard<std::mutex> hold(state.lock);
  startup.safe_storage = state.source;
  startup.safe_storage_status = state.status;
  return startup;
}

void ReportBrandingStartup(const BrandingStartup& startup, std::ostream& report) {
  report << "  default search engine: ";
  if (startup.has_search_engine)
    report << startup.search_engine_name << " (id " << startup.search_engine_id << ")";
  else
    report << "none";
  report << '\n';
  report << "  user agent: \"" << startup.user_agent << "\"\n";
  report << "  safe storage: ";
  switch (startup.safe_storage) {
    case branding::KeychainPasswordResult::Source::kCreated:
      report << "created";
      break;
    case branding::KeychainPasswordResult::Source::kFound:
      report << "found";
      break;
    case branding::KeychainPasswordResult::Source::kUnavailable:
      // This is also the initial source, so if no lookup has run the status is still errSecSuccess
      // and the line reads "unavailable (0)".
      report << "unavailable (" << startup.safe_storage_status << ")";
      break;
  }
  report << '\n';
}

}  // namespace velmora_shell
