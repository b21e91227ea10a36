/*
 * Turns a place in the browser's UI into a navigation to a product page. A constexpr table gives
 * each place its page, opener, disposition and transition; OpenPageLink looks up the row, builds
 * the open parameters and switches on the opener to reach a tab, a window or a profile navigation.
 * The help operation, the account chooser and the sad tab's link take their own routes beside the
 * table, though the help-center command and ShowHelp meet again in OpenSingletonTab. No mutable
 * state is kept here, so what varies comes from the arguments or from the last used profile.
 */
#include "branding/product_page_links.h"

#include <iterator>

#include "platform/base/histograms.h"
#include "platform/base/user_metrics.h"
#include "platform/browser/browser_commands.h"
#include "platform/browser/browser_navigator.h"
#include "platform/browser/profile_manager.h"
#include "platform/content/open_url_params.h"

namespace branding {
namespace {

using ui::PAGE_TRANSITION_AUTO_BOOKMARK;
using ui::PAGE_TRANSITION_AUTO_TOPLEVEL;
using ui::PAGE_TRANSITION_LINK;
constexpr ProductWebPage kHelp = ProductWebPage::kHelpCenter;

// In the order of LinkPlace.
constexpr PageLink kPageLinks[] = {
    {LinkPlace::kUsbChooserHelp, kHelp, Opener::kFrameTab, Disposition::kNewForegroundTab,
     PAGE_TRANSITION_AUTO_TOPLEVEL},
    {LinkPlace::kHidChooserHelp, kHelp, Opener::kActiveFrameTab, Disposition::kNewForegroundTab,
     PAGE_TRANSITION_AUTO_TOPLEVEL},
    {LinkPlace::kSerialChooserHelp, kHelp, Opener::kActiveFrameTab, Disposition::kNewForegroundTab,
     PAGE_TRANSITION_AUTO_TOPLEVEL},
    {LinkPlace::kSerialChooserAdapterOffHelp, kHelp, Opener::kTabbedWindow,
     Disposition::kNewForegroundTab, PAGE_TRANSITION_AUTO_TOPLEVEL},
    {LinkPlace::kBluetoothChooserAdapterOffHelp, kHelp, Opener::kTabbedWindowOfLastUsedProfile,
     Disposition::kNewForegroundTab, PAGE_TRANSITION_AUTO_TOPLEVEL},
    {LinkPlace::kImageDescriptionsBubbleHelp, kHelp, Opener::kTabElseTabbedWindow,
     Disposition::kNewForegroundTab, PAGE_TRANSITION_LINK},
    {LinkPlace::kSpellingServiceBubbleHelp, kHelp, Opener::kTabElseTabbedWindow,
     Disposition::kNewForegroundTab, PAGE_TRANSITION_LINK},
    {LinkPlace::kExtensionInstallFrictionLearnMore, kHelp, Opener::kTabElseTabbedWindow,
     Disposition::kNewForegroundTab, PAGE_TRANSITION_LINK},
    {LinkPlace::kOneClickSigninLearnMore, kHelp, Opener::kWindow, Disposition::kNewWindowWhenAsked,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kCastNoSinksHelp, kHelp, Opener::kNavigate, Disposition::kNewForegroundTab,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kPageInfoSafetyTipDetails, kHelp, Opener::kTab, Disposition::kNewForegroundTab,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kPageInfoSecurityDetails, kHelp, Opener::kTab, Disposition::kByClick,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kPageInfoPermissionHelp, kHelp, Opener::kTab, Disposition::kNewForegroundTab,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kDownloadScanningPromptLearnMore, kHelp, Opener::kTab, Disposition::kByClick,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kDeprecatedAppsLearnMore, kHelp, Opener::kTab, Disposition::kByClick,
     PAGE_TRANSITION_LINK},
    {LinkPlace::kForceInstalledPreinstalledDeprecatedAppLearnMore, kHelp, Opener::kTab,
     Disposition::kByClick, PAGE_TRANSITION_LINK},
    {LinkPlace::kSendTabToSelfAccountFooter, ProductWebPage::kAccountManagement,
     Opener::kNavigateTabProfile, Disposition::kByClick, PAGE_TRANSITION_LINK},
    {LinkPlace::kSettingsOverriddenBubbleLearnMore, kHelp, Opener::kWindow,
     Disposition::kNewForegroundTab, PAGE_TRANSITION_LINK},
    {LinkPlace::kHelpCenterCommand, kHelp, Opener::kWindow, Disposition::kSingletonTab,
     PAGE_TRANSITION_AUTO_BOOKMARK},
};

// Compares each row's place with its index at compile time, so that a misplaced row stops the
// build instead of opening another place's page. If the first two rows changed places, row 0 would
// hold kHidChooserHelp, whose value is 1, and the answer would be false at i = 0.
constexpr bool InPlaceOrder() {
  for (size_t i = 0; i < std::size(kPageLinks); ++i) {
    if (static_cast<size_t>(kPageLinks[i].place) != i)
      return false;
  }
  return true;
}
static_assert(InPlaceOrder(), "kPageLinks is indexed by LinkPlace");

// Settles the dispositions that depend on the caller: kByClick reads `event_flags` and
// kNewWindowWhenAsked reads `new_window`. The other values ignore the context, so their places
// open the same way whatever keys are held.
WindowOpenDisposition ToWindowOpenDisposition(Disposition disposition, const LinkContext& context) {
  switch (disposition) {
    case Disposition::kNewForegroundTab:
      return WindowOpenDisposition::NEW_FOREGROUND_TAB;
    case Disposition::kCurrentTab:
      return WindowOpenDisposition::CURRENT_TAB;
    case Disposition::kSingletonTab:
      return WindowOpenDisposition::SINGLETON_TAB;
    // The second argument is the default for a click without modifiers, so a caller that leaves
    // `event_flags` at 0 gets a new foreground tab.
    case Disposition::kByClick:
      return ui::DispositionFromEventFlags(context.event_flags,
                                           WindowOpenDisposition::NEW_FOREGROUND_TAB);
    case Disposition::kNewWindowWhenAsked:
      return context.new_window ? WindowOpenDisposition::NEW_WINDOW
                                : WindowOpenDisposition::NEW_FOREGROUND_TAB;
  }
  return WindowOpenDisposition::NEW_FOREGROUND_TAB;
}

// Uses the navigate operation because showing the window, the user gesture and the inherited
// opener are set on NavigateParams. The transition is fixed here for every caller.
void OpenSingletonTab(Browser* window, const GURL& url) {
  chrome::NavigateParams params(window, url, PAGE_TRANSITION_AUTO_BOOKMARK);
  params.disposition = WindowOpenDisposition::SINGLETON_TAB;
  params.window_action = chrome::NavigateParams::SHOW_WINDOW;
  params.user_gesture = true;
  params.inherit_opener = true;
  chrome::Navigate(&params);
}

// For a singleton tab just the address is passed on, so a different transition in such a table row
// would not reach the navigation. Other dispositions hand over `params` whole.
void OpenInWindow(Browser* window, const content::OpenURLParams& params) {
  if (params.disposition == WindowOpenDisposition::SINGLETON_TAB)
    OpenSingletonTab(window, params.url);
  else
    window->OpenURL(params);
}

// Names no window, which leaves that choice to the navigate operation. Address, transition and
// disposition are copied one by one; a further field set on `params` has to be copied here to take
// effect.
void NavigateForProfile(content::BrowserContext* profile, const content::OpenURLParams& params) {
  chrome::NavigateParams navigate(profile, params.url, params.transition);
  navigate.disposition = params.disposition;
  chrome::Navigate(&navigate);
}

bool OpenInTabbedWindow(content::BrowserContext* profile, const content::OpenURLParams& params) {
  if (!profile)
    return false;
  // Kept in a local variable until the open is done, because the window is borrowed from it.
  chrome::ScopedTabbedBrowserDisplayer displayer(profile);
  OpenInWindow(displayer.browser(), params);
  return true;
}

// Finds the tab through the frame, not through `context.tab`, so a link whose frame is gone stays
// closed even while the tab lives on. The frame's state is tested before its tab is touched.
bool OpenThroughFrame(const LinkContext& context,
                      bool needs_active_frame,
                      const content::OpenURLParams& params) {
  content::RenderFrameHost* frame = context.frame.get();
  if (!frame || (needs_active_frame && !frame->IsActive()))
    return false;
  content::WebContents::FromRenderFrameHost(frame)->OpenURL(params);
  return true;
}

// `window` must not be null here or in the handlers below that read its profile.
void RunHelpViaKeyboard(Browser* window) {
  ShowHelp(window, window->profile(), HelpSource::kKeyboard);
}

void RunHelpViaMenu(Browser* window) {
  base::RecordAction("ShowHelpTabViaWrenchMenu");
  ShowHelp(window, window->profile(), HelpSource::kMenu);
}

// Goes through the table and not through ShowHelp, so this command records no "ShowHelpTab"
// action.
void RunHelpCenter(Browser* window) {
  OpenPageLink(LinkPlace::kHelpCenterCommand, {.window = window});
}

void RunManageAccount(Browser* window) {
  // OpenAccountChooser reads the account from the profile at once, so a null result of the
  // conversion has to stop here.
  if (Profile* profile = Profile::FromBrowserContext(window->profile()))
    OpenAccountChooser(profile);
}

constexpr PageCommand kPageCommands[] = {
    {chrome::IDC_HELP_PAGE_VIA_KEYBOARD, &RunHelpViaKeyboard},
    {chrome::IDC_HELP_PAGE_VIA_MENU, &RunHelpViaMenu},
    {chrome::IDC_HELP_CENTER, &RunHelpCenter},
    {chrome::IDC_MANAGE_ACCOUNT, &RunManageAccount},
};

}  // namespace

std::span<const PageLink> PageLinks() {
  return kPageLinks;
}

// The index is not range-checked: `place` must be a named enumerator, and each new enumerator
// needs its row at the same position in the table.
const PageLink& PageLinkAt(LinkPlace place) {
  return kPageLinks[static_cast<size_t>(place)];
}

GURL PageLinkAddress(LinkPlace place) {
  return ParsedAddress(PageLinkAt(place).page);
}

// Separates two links that share a page but not a disposition: type 3 gives the place with a fixed
// new foreground tab, while 0 or 4 gives the one that follows the modifier keys.
LinkPlace PageInfoSecurityDetailsPlace(int description_type) {
  return description_type == kSafetyTipSecurityDescriptionType
             ? LinkPlace::kPageInfoSafetyTipDetails
             : LinkPlace::kPageInfoSecurityDetails;
}

bool OpenPageLink(LinkPlace place, const LinkContext& context) {
  const PageLink& link = PageLinkAt(place);
  // Building the parameters opens nothing, so they can be made before the opener is known to be
  // usable. The cases below then differ just in who receives them.
  const content::OpenURLParams params(PageLinkAddress(place), content::Referrer(),
                                      ToWindowOpenDisposition(link.disposition, context),
                                      link.transition, /*is_renderer_initiated=*/false);
  switch (link.opener) {
    case Opener::kTab:
      if (content::WebContents* tab = context.tab.get()) {
        tab->OpenURL(params);
        return true;
      }
      return false;
    case Opener::kFrameTab:
      return OpenThroughFrame(context, /*needs_active_frame=*/false, params);
    case Opener::kActiveFrameTab:
      return OpenThroughFrame(context, /*needs_active_frame=*/true, params);
    // Falls back on `context.profile`, so a caller has to fill in both the tab and the profile for
    // the link to outlive its tab.
    case Opener::kTabElseTabbedWindow:
      if (content::WebContents* tab = context.tab.get()) {
        tab->OpenURL(params);
        return true;
      }
      return OpenInTabbedWindow(context.profile, params);
    case Opener::kWindow:
      if (!context.window)
        return false;
      OpenInWindow(context.window, params);
      return true;
    case Opener::kTabbedWindow:
      return OpenInTabbedWindow(context.profile, params);
    // `context.profile` is not read here; the window belongs to the last used profile even when
    // the caller passed another one.
    case Opener::kTabbedWindowOfLastUsedProfile:
      return OpenInTabbedWindow(chrome::GetLastUsedProfileAllowedByPolicy(), params);
    case Opener::kNavigate:
      if (!context.profile)
        return false;
      NavigateForProfile(context.profile, params);
      return true;
    // The profile is taken from the tab, so a closed tab means no navigation, even with
    // `context.profile` set.
    case Opener::kNavigateTabProfile:
      if (content::WebContents* tab = context.tab.get()) {
        NavigateForProfile(tab->GetBrowserContext(), params);
        return true;
      }
      return false;
  }
  return false;
}

void ShowHelp(Browser* window, content::BrowserContext* profile, HelpSource source) {
  base::RecordAction("ShowHelpTab");
  const GURL url = ParsedAddress(ProductWebPage::kHelpCenter);
  // A given window wins and `profile` is then not read. With neither of them nothing opens, though
  // the action has already been recorded.
  if (!window) {
    if (!profile)
      return;
    window = chrome::ScopedTabbedBrowserDisplayer(profile).browser();
  }
  OpenSingletonTab(window, url);
}

void ShowHelpFromTrayIcon(HelpSource source) {
  ShowHelp(nullptr, chrome::GetLastUsedProfileAllowedByPolicy(), source);
}

// Finds or makes the window itself, so ShowHelp receives one and does not use its own fallback.
// `profile` must not be null, as a window may be created for it.
void ExecuteApplicationHelpCommand(content::BrowserContext* profile) {
  Browser* window = chrome::FindTabbedBrowser(profile);
  if (!window) {
    window = Browser::Create(profile);
    window->Show();
  }
  ShowHelp(window, profile, HelpSource::kMenu);
}

// Records two actions for one key press: "ShowHelpTabViaF1" here and "ShowHelpTab" in ShowHelp.
void ShowHelpViaF1(Browser* window) {
  base::RecordAction("ShowHelpTabViaF1");
  RunHelpViaKeyboard(window);
}

// Reads the account's email when called, so the address follows the profile's current account. An
// empty email is accepted and still opens the page.
void OpenAccountChooser(Profile* profile) {
  chrome::NavigateParams params(profile, AccountChooserAddress(profile->primary_account_email()),
                                PAGE_TRANSITION_LINK);
  params.disposition = WindowOpenDisposition::NEW_FOREGROUND_TAB;
  chrome::Navigate(&params);
}

std::span<const PageCommand> PageCommands() {
  return kPageCommands;
}

void OpenSadTabHelpLink(const base::WeakPtr<content::WebContents>& sad_tab,
                        bool shows_feedback_button) {
  content::WebContents* tab = sad_tab.get();
  // Tested before the histogram, so that a click on a tab already gone is not counted.
  if (!tab)
    return;
  base::UmaHistogramEnumeration(
      shows_feedback_button ? kSadTabFeedbackHistogram : kSadTabReloadHistogram,
      kSadTabHelpLinkClickedEvent);
  tab->OpenURL(content::OpenURLParams(ParsedAddress(ProductWebPage::kHelpCenter),
                                      content::Referrer(), WindowOpenDisposition::CURRENT_TAB,
                                      PAGE_TRANSITION_LINK, /*is_renderer_initiated=*/false));
}

}  // namespace branding
