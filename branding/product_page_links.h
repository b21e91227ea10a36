// The places in the browser's dialogs, bubbles, choosers, menus and tabs that open one of the
// product's web pages: which page, in which form, through which opener, with which disposition
// and transition. Every page opens as not initiated by a renderer and without a referrer.
#ifndef BRANDING_PRODUCT_PAGE_LINKS_H_
#define BRANDING_PRODUCT_PAGE_LINKS_H_

#include <span>
#include <string_view>

#include "branding/product_web_pages.h"
#include "platform/base/weak_ptr.h"
#include "platform/browser/browser.h"
#include "platform/browser/profile.h"
#include "platform/content/page_transition.h"
#include "platform/content/web_contents.h"

namespace branding {

// Places with one fixed link.
enum class LinkPlace {
  kUsbChooserHelp,
  kHidChooserHelp,
  kSerialChooserHelp,
  kSerialChooserAdapterOffHelp,
  kBluetoothChooserAdapterOffHelp,
  kImageDescriptionsBubbleHelp,
  kSpellingServiceBubbleHelp,
  kExtensionInstallFrictionLearnMore,
  kOneClickSigninLearnMore,
  kCastNoSinksHelp,
  kPageInfoSafetyTipDetails,
  kPageInfoSecurityDetails,
  kPageInfoPermissionHelp,
  kDownloadScanningPromptLearnMore,
  kDeprecatedAppsLearnMore,
  kForceInstalledPreinstalledDeprecatedAppLearnMore,
  kSendTabToSelfAccountFooter,
  kSettingsOverriddenBubbleLearnMore,
  kHelpCenterCommand,
};

enum class Opener {
  // Through the tab, while it exists.
  kTab,
  // Through the tab of the requesting frame, while the frame exists.
  kFrameTab,
  // As kFrameTab, and only while the frame is its tab's active document.
  kActiveFrameTab,
  // Through the tab while it exists, else through a tabbed window of the profile.
  kTabElseTabbedWindow,
  kWindow,
  // A tabbed window of the profile, made and shown when there is none.
  kTabbedWindow,
  // As kTabbedWindow, in the last used profile as policy allows it.
  kTabbedWindowOfLastUsedProfile,
  // The navigate operation with the profile, which picks or makes the window.
  kNavigate,
  // As kNavigate with the tab's profile, while the tab exists.
  kNavigateTabProfile,
};

enum class Disposition {
  kNewForegroundTab,
  kCurrentTab,
  // Singleton tab, window shown, counted as a user gesture, the new tab inheriting its opener.
  kSingletonTab,
  // From the modifier keys of the click, a new foreground tab by default.
  kByClick,
  // A new window when the caller asks for one, else a new foreground tab.
  kNewWindowWhenAsked,
};

struct PageLink {
  LinkPlace place;
  ProductWebPage page;
  Opener opener;
  Disposition disposition;
  ui::PageTransition transition;
};

// Every fixed link, in the address form (the page parsed, nothing appended).
std::span<const PageLink> PageLinks();
const PageLink& PageLinkAt(LinkPlace place);

// What the place that opens a page hands over; each opener reads its part.
struct LinkContext {
  base::WeakPtr<content::RenderFrameHost> frame = {};
  base::WeakPtr<content::WebContents> tab = {};
  Browser* window = nullptr;
  content::BrowserContext* profile = nullptr;
  int event_flags = 0;
  bool new_window = false;
};

// The address that the place links to (for the bubbles, also their help-page address).
GURL PageLinkAddress(LinkPlace place);

// The page-info security view's description of the safety-tip kind; every other kind's details
// link is the connection help.
inline constexpr int kSafetyTipSecurityDescriptionType = 3;
// The place of the security view's details link for a description of `description_type`.
LinkPlace PageInfoSecurityDetailsPlace(int description_type);

// Opens the place's page. Answers false, opening nothing, when the opener's tab, frame, window or
// profile is gone or not in the required state.
bool OpenPageLink(LinkPlace place, const LinkContext& context);

// The help operation's sources; each opens the help center.
enum class HelpSource {
  kKeyboard = 0,
  kMenu = 1,
  kHidTrayIcon = 2,
  kAboutPage = 3,
  kUsbTrayIcon = 4,
};

// Records "ShowHelpTab", then opens the help center as a singleton tab in `window`, or without a
// window in a tabbed window of `profile` (found, or made and shown).
void ShowHelp(Browser* window, content::BrowserContext* profile, HelpSource source);
// The device tray icon's help entry: no window, the last used profile as policy allows it.
void ShowHelpFromTrayIcon(HelpSource source);
// The application controller's help command: the profile's window, made and shown when missing.
void ExecuteApplicationHelpCommand(content::BrowserContext* profile);
// The F1 form of the help shortcut.
void ShowHelpViaF1(Browser* window);

// The manage-account command and the profile menu's button: the account chooser for the
// profile's signed-in account, as a navigation for the profile.
void OpenAccountChooser(Profile* profile);

// The commands that open a product page, with their handlers; the composition root registers
// them with the browser's command dispatcher.
struct PageCommand {
  int command_id;
  void (*run)(Browser* window);
};
std::span<const PageCommand> PageCommands();

inline constexpr char kSadTabFeedbackHistogram[] = "Tabs.SadTab.Feedback.Event";
inline constexpr char kSadTabReloadHistogram[] = "Tabs.SadTab.Reload.Event";
inline constexpr int kSadTabHelpLinkClickedEvent = 2;

// The sad tab's help link: records the event in the histogram of its kind of page, then shows the
// help center in the sad tab itself. Does nothing when the tab is gone.
void OpenSadTabHelpLink(const base::WeakPtr<content::WebContents>& sad_tab,
                        bool shows_feedback_button);

}  // namespace branding

#endif  // BRANDING_PRODUCT_PAGE_LINKS_H_
