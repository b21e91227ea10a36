// Names of the system services that the browser's processes share, each built from the base
// bundle identifier at the moment it is asked for, so a process that never stored one gets
// "com.Velmora.Velmora".
#ifndef BRANDING_DERIVED_NAMES_H_
#define BRANDING_DERIVED_NAMES_H_

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace branding {

// Touch Bar names of the browser's bars and items.
inline constexpr char kBrowserWindowTouchBar[] = "browser-window";
inline constexpr char kTabFullscreenTouchBar[] = "tab-fullscreen";
inline constexpr char kWebContentTouchBar[] = "web-content";
inline constexpr char kCreditCardAutofillTouchBar[] = "credit-card-autofill";
inline constexpr char kBackTouchBarItem[] = "BACK";
inline constexpr char kForwardTouchBarItem[] = "FORWARD";
inline constexpr char kReloadOrStopTouchBarItem[] = "RELOAD-STOP";
inline constexpr char kHomeTouchBarItem[] = "HOME";
inline constexpr char kBookmarkTouchBarItem[] = "BOOKMARK";
inline constexpr char kFullscreenOriginLabelTouchBarItem[] = "FULLSCREEN-ORIGIN-LABEL";
inline constexpr char kCreditCardTouchBarItem[] = "CREDIT-CARD";

// The identifiers TemporaryFileName is given: mkstemp's and mkdtemp's template for new files and
// folders, and the pattern that finds old temporary files.
inline constexpr char kNewTemporaryFileIdentifier[] = "XXXXXX";
inline constexpr char kOldTemporaryFilesPattern[] = "*";

// id + ".ChildProcessTaskPortProvider." + the provider's address as printf's %p writes it.
std::string TaskPortQueueLabel(const void* provider);

// id + ".MachPortRendezvousServer." + the server process's id in decimal. The server builds it
// with its own id, a child with its parent's.
std::string RendezvousServerName(pid_t server_pid);

// id + ".mojo." + `random_number` in decimal.
std::string NamedChannelName(uint64_t random_number);

// id + ".apps." + the MD5 digest of the user data directory's path text in lower-case hex. App
// shims compute the same name from their side.
std::string AppShimListenerName(const std::filesystem::path& user_data_dir);

// id + "." + bar name.
std::string TouchBarId(std::string_view bar_name);
// TouchBarId(bar name) + "-" + item name.
std::string TouchBarItemId(std::string_view bar_name, std::string_view item_name);

// "." + id + "." + identifier: the leaf name of temporary files and folders, hidden in listings.
std::string TemporaryFileName(std::string_view identifier);

// The managed policy file: the first local-domain Library folder + "Managed Preferences" + the
// session's login name + (id + ".plist"). Empty when there is no such folder or no login name.
std::filesystem::path ManagedPolicyFilePath();

// Replaces the session's login name (getlogin) for this process: an empty text means none, and
// nullopt returns to getlogin.
void SetLoginNameForTesting(std::optional<std::string> login_name);

}  // namespace branding

#endif  // BRANDING_DERIVED_NAMES_H_
