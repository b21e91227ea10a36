/*
 * Registers the product with the platform, starts up one profile and reports the result. Both
 * entry points initialize the command line and the bundle identity before registering, then call
 * RunBrowserStartup; they differ in which version switch they handle and when. The start-up steps
 * build on each other: the user data directory gives the profile path, the first-run state and the
 * preferences give the tabs, and the tabs decide on a privacy prompt tab. A directory that cannot
 * be used ends the start with status 1, and a request to open an address ends it before the
 * branding and updater steps.
 */
#include "app/velmora/browser_startup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/velmora/branding_startup.h"
#include "app/velmora/browser_updater_startup.h"
#include "app/velmora/initial_preferences.h"
#include "app/velmora/open_address.h"
#include "app/velmora/product_web_pages_registration.h"
#include "app/velmora/scheme_alias_registration.h"
#include "branding/app_preferences.h"
#include "branding/bundle_identity.h"
#include "branding/product_identity.h"
#include "branding/product_paths.h"
#include "branding/version_texts.h"
#include "browser_additions/component_extensions.h"
#include "browser_additions/startup_tabs.h"
#include "browser_additions/wireguard_host_manifest.h"
#include "components/velmora/velmora_api_registration.h"
#include "components/velmora/velmora_profile_service_factories.h"
#include "components/velmora/velmora_storage_service.h"
#include "platform/base/at_exit.h"
#include "platform/base/browser_switches.h"
#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/extensions/component_loader.h"
#include "platform/extensions/new_tab_page_override.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"
#include "platform/keyed_service/profile_service_factories.h"
#include "platform/policy/extension_settings_policy.h"
#include "platform/prefs/pref_service.h"
#include "platform/prefs/session_startup_pref.h"

namespace velmora_shell {
namespace {

// "First Run" and "Local State" lie directly in the user data directory, "Preferences" in the
// profile folder.
constexpr char kInitialProfileFolder[] = "Default";
constexpr char kFirstRunSentinel[] = "First Run";
constexpr char kPreferencesFile[] = "Preferences";
constexpr char kLocalStateFile[] = "Local State";

// How the initial profile came to be, as the platform records it.
enum class StartupProfileMode { kBrowserWindow = 0, kProfilePicker = 1, kError = 2 };

// Ties the services to the life of the context: whoever holds a Profile has its services, and
// destroying it takes them down.
class Profile : public content::BrowserContext {
 public:
  explicit Profile(const std::filesystem::path& path)
      : content::BrowserContext(path, /*off_the_record=*/false),
        prefs_(PrefService::LoadFromFile(path / kPreferencesFile)) {
    // Registered before the services are created, so that a service reading these preferences in
    // its constructor finds them in place.
    SessionStartupPref::RegisterProfilePrefs(prefs_.get());
    BrowserContextDependencyManager::GetInstance()->CreateBrowserContextServices(this);
  }
  ~Profile() override {
    // A destructor's body runs before members and base class are destroyed, so the services go
    // while prefs_ and the context still exist.
    BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(this);
  }
  // The read-only view, enough for choosing the start page; GetPrefs gives the mutable pointer
  // that RunBrandingStartup takes. Profile keeps the ownership in both cases.
  const PrefService& prefs() const { return *prefs_; }
  PrefService* GetPrefs() { return prefs_.get(); }

 private:
  std::unique_ptr<PrefService> prefs_;
};

// Registers the product at the platform's fixed points.
void RegisterProduct() {
  // Several calls here only hand over a function for later use, so this function has to run before
  // RunBrowserStartup asks for a path, builds the factories or makes a loader. The provider is
  // just the default; a directory override is applied later.
  base::PathService::SetDefaultUserDataDirProvider(&branding::DefaultUserDataDirectory);
  branding::RegisterProductPathProvider();
  // BuildAllProfileServiceFactories, called in RunBrowserStartup, comes after this, so the
  // product's factories are in place before the Profile is constructed.
  keyed_service::SetProductServiceFactoriesBuilder(&BuildVelmoraProfileServiceFactories);
  RegisterVelmoraExtensionApi();
  // Set before RunBrowserStartup constructs its ComponentLoader and adds the built-in extensions
  // to it.
  extensions::ComponentLoader::SetAllowlist(&velmora::IsComponentExtensionAllowlisted);
  velmora::RegisterComponentExtensionResources();
  InstallSchemeAlias();
  SetUpUrlPlatform();
  RegisterBrandingPoints();
  RegisterProductWebPages();
}

// Looks at the disk when the report is written, so it shows what the earlier steps left behind.
// The path is printed in either case.
std::string Present(const std::filesystem::path& path) {
  return path.string() + (base::PathExists(path) ? "" : " (missing)");
}

}  // namespace

int RunBrowserStartup(const base::CommandLine& command_line,
                      bool handle_version_switch,
                      FILE* out,
                      FILE* err) {
  if (handle_version_switch) {
    // A status means the switch has been dealt with, and the process ends before a directory is
    // touched. HeadlessShellMain passes false because it has made its own check.
    if (std::optional<int> status = branding::HandleBrowserVersionSwitch(command_line, out))
      return *status;
  }

  // An empty value leaves the default in place.
  std::filesystem::path wanted = command_line.GetSwitchValuePath(switches::kUserDataDir);
  // Comes after the switch is read and works on the same variable, so a forced directory can
  // replace the one from the command line.
  branding::ForcedUserDataDir(&wanted);
  if (!wanted.empty()) {
    // Successful calls do not reset errno, so an old value could otherwise turn up in the message
    // below.
    errno = 0;
    // Has to come before the Get below, so that the profile, the sentinel and the local state all
    // land in the wanted directory.
    if (!base::PathService::Override(chrome::DIR_USER_DATA, wanted)) {
      std::fprintf(err, "%s: cannot use the user data directory %s: %s\n", branding::kProductName,
                   wanted.c_str(), std::strerror(errno));
      return 1;
    }
  }
  std::filesystem::path user_data_dir;
  if (!base::PathService::Get(chrome::DIR_USER_DATA, &user_data_dir)) {
    std::fprintf(err, "%s: cannot create the user data directory\n", branding::kProductName);
    return 1;
  }

  // Needed before the Profile below, whose constructor creates the services.
  BuildAllProfileServiceFactories();

  // The initial profile; the start-up step ends here when it cannot be made.
  const std::filesystem::path profile_path = user_data_dir / kInitialProfileFolder;
  const StartupProfileMode mode = base::CreateDirectory(profile_path)
                                      ? StartupProfileMode::kBrowserWindow
                                      : StartupProfileMode::kError;
  if (mode == StartupProfileMode::kError) {
    // The reason is the errno left by CreateDirectory; a library call added before this message
    // could overwrite it.
    std::fprintf(err, "%s: cannot create the profile %s: %s\n", branding::kProductName,
                 profile_path.c_str(), std::strerror(errno));
    return 1;
  }
  // Kept to the end of the function, so each return from here on, the one for an opened address
  // included, also shuts the services down.
  auto profile = std::make_unique<Profile>(profile_path);

  const std::filesystem::path sentinel = user_data_dir / kFirstRunSentinel;
  // Tested before the sentinel is written, or no start would count as the first. Only the file's
  // existence matters, not its content. If writing fails the start goes on, and the next one is a
  // first run again.
  const bool first_run = !base::PathExists(sentinel);
  if (first_run && !base::WriteFile(sentinel, ""))
    std::fprintf(err, "%s: cannot write %s\n", branding::kProductName, sentinel.c_str());
  // Comes after the user data directory is settled; the report looks for the manifest below that
  // directory.
  velmora::InstallWireGuardHostManifest();
  const InitialPreferences initial_preferences =
      LoadInitialPreferences(first_run, branding::InitialPreferencesPath(), err);

  extensions::ComponentLoader loader(branding::VersionedFrameworkPath() / "Resources");
  velmora::AddBuiltInExtensions(&loader, command_line, /*skip_session_components=*/false);

  // A set drops duplicate ids and lists them in sorted order in the report.
  const std::set<std::string> pinned =
      velmora::ForcePinnedExtensionIds(policy::ExtensionSettings::LoadFromManagedPreferences(
          policy::ManagedPreferencesPath(branding::BaseBundleIdentifier())));

  std::unique_ptr<PrefService> local_state =
      PrefService::LoadFromFile(user_data_dir / kLocalStateFile);
  SessionStartupPref::RegisterLocalStatePrefs(local_state.get());
  // First-run tabs take precedence: the command line and the start page preferences are consulted
  // only when this gives none. The second step can come back empty too, which the report describes
  // as restoring the last session.
  velmora::StartupTabs tabs =
      velmora::FirstRunStartupTabs(first_run, initial_preferences.first_run_tabs);
  if (tabs.empty())
    tabs = velmora::StartPageTabs(command_line, profile->prefs(), local_state.get());
  // Depends on the final tabs, so it must follow both steps above. An empty answer means that one
  // of those tabs can host the prompt.
  const velmora::StartupTabs privacy_tabs = velmora::PrivacyPromptTabs(
      loader.extensions(), GURL(extensions::kChromeUINewTabPageURL), tabs);

  // Placed after the profile is ready, because the navigation needs it, and before the branding
  // and updater steps, so that opening one address neither asks the encryptor for its key nor runs
  // the updater. The normal report is not written either.
  if (command_line.HasSwitch(kOpenSwitch)) {
    const OpenAddressReport opened =
        OpenAddress(command_line.GetSwitchValueASCII(kOpenSwitch), profile.get());
    PrintReportLines(opened.lines, out);
    return opened.exit_status;
  }
  const BrandingStartup branding_startup = RunBrandingStartup(profile->GetPrefs());
  const UpdaterStartup updater = RunBrowserUpdaterSteps(command_line);

  std::ostringstream report;
  report << branding::kProductName << ' ' << branding::kVersion
         << " started: " << (first_run ? "first run" : "not the first run") << '\n';
  report << "  bundle identifier:    " << branding::BaseBundleIdentifier() << '\n';
  report << "  user data directory:  " << user_data_dir.string() << '\n';
  report << "  profile:              " << profile_path.string() << '\n';
  report << "  storage database:     " << Present(profile_path / kVelmoraStorageDbFileName) << '\n';
  report << "  host manifest:        "
         << Present(user_data_dir / velmora::kWireGuardHostManifestPath) << '\n';
  report << "  component extensions:";
  if (loader.extensions().empty())
    report << " none";
  report << '\n';
  for (const auto& extension : loader.extensions()) {
    std::string folder = extension->path().filename().string();
    // Pads the name to 18 columns so that the ids line up; a 6-character name gets 12 spaces.
    // Taking the maximum matters, since resizing to a plain 18 would cut a longer name.
    folder.resize(std::max<size_t>(folder.size(), 18), ' ');
    report << "    " << folder << extension->id() << "  " << extension->name()
           << (extension->HasAPIPermission(kVelmoraApiName) ? " (velmora API)" : "") << '\n';
  }
  report << "  force-pinned:        ";
  for (const std::string& id : pinned)
    report << ' ' << id;
  report << '\n';
  report << "  initial preferences: "
         << (initial_preferences.path.empty() ? std::string("none")
                                              : initial_preferences.path.string())
         << '\n';
  report << "  start-up tabs:";
  if (tabs.empty())
    report << " none (the last session is restored)";
  report << '\n';
  for (const velmora::StartupTab& tab : tabs)
    report << "    " << tab.url.spec() << '\n';
  report << "  privacy prompt tab:   "
         << (privacy_tabs.empty() ? std::string("hosted by the tabs above")
                                  : privacy_tabs.front().url.spec())
         << '\n';
  ReportBrandingStartup(branding_startup, report);
  report << UpdaterReportLines(updater);
  // str() returns a new string at each call, so one copy is kept for both the pointer and the
  // length. Writing by length also means that a null character in a name does not end the report
  // early.
  const std::string text = report.str();
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
  return 0;
}

int ChromeMain(int argc, const char* const* argv) {
  // The first local, so it is destroyed last, after everything the start-up made on the stack.
  base::AtExitManager exit_manager;
  // Must precede the rest: registration and start-up both read the command line through
  // ForCurrentProcess.
  base::CommandLine::Init(argc, argv);
  branding::SetUpBundleIdentity();
  RegisterProduct();
  return RunBrowserStartup(*base::CommandLine::ForCurrentProcess(),
                           /*handle_version_switch=*/true, stdout, stderr);
}

int HeadlessShellMain(int argc, const char* const* argv) {
  base::AtExitManager exit_manager;
  base::CommandLine::Init(argc, argv);
  branding::SetUpBundleIdentity();
  // Answered before RegisterProduct, so a version query registers nothing with the platform.
  if (std::optional<int> status =
          branding::HandleHeadlessVersionSwitch(base::CommandLine::ForCurrentProcess(), stdout)) {
    return *status;
  }
  RegisterProduct();
  return RunBrowserStartup(*base::CommandLine::ForCurrentProcess(),
                           /*handle_version_switch=*/false, stdout, stderr);
}

}  // namespace velmora_shell
