/*
 * Checks where each product page link ends up by opening it and reading the navigations caught by
 * a scoped recorder. The fixture sets up a popup window with one tab and a separate last used
 * profile, so that the tab, its window, a tabbed window and a bare profile navigation can be told
 * apart. Tests build a LinkContext, open a place and compare the recorded request; those that loop
 * clear the recorder before each case, since requests pile up otherwise. Later tests cover help,
 * commands, the account chooser and the sad tab.
 */
#include "branding/product_page_links.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "branding/product_identity.h"
#include "platform/base/histograms.h"
#include "platform/base/user_metrics.h"
#include "platform/browser/browser_commands.h"
#include "platform/browser/profile_manager.h"
#include "platform/content/navigation_recorder.h"

namespace branding {
namespace {

using D = WindowOpenDisposition;
using ui::PAGE_TRANSITION_AUTO_BOOKMARK;
using ui::PAGE_TRANSITION_AUTO_TOPLEVEL;
using ui::PAGE_TRANSITION_LINK;

// The slash is added because parsing gives an address with a bare host the path "/", and the
// recorded addresses are parsed ones.
const GURL kHelpAddress(std::string(kHelpCenterUrl) + "/");
const GURL kManagementAddress(std::string(kAccountManagementUrl) + "/");

// Who received a request.
enum class Receiver {
  kTab,                    // the place's tab
  kWindow,                 // the place's own window
  kTabbedWindow,           // a tabbed window of the place's profile
  kLastUsedProfileWindow,  // a tabbed window of the last used profile
  kProfileNavigation,      // the navigate operation with the profile
};

// Owns the two profiles and the recorder, and borrows the window and tab from the browser list.
// Closing the browsers or the tab inside a test leaves `window_` or `tab_` pointing at nothing
// usable.
class ProductPageLinksTest : public testing::Test {
 protected:
  void SetUp() override {
    // The place's window is a popup, so that a tabbed window of the profile is told apart from it.
    window_ = Browser::Create(&profile_, Browser::Type::kPopup);
    tab_ = window_->AddTab(GURL("https://page.example/"), true, nullptr);
    // Kept as a number so that requests can still be compared with the tab after a test has closed
    // it.
    tab_id_ = tab_->id();
    // Differs from the place's own profile, so that a link using the wrong one of the two is
    // noticed.
    chrome::SetLastUsedProfile(&last_used_);
  }
  // Windows are closed while the fixture's profiles still exist, and the last used profile is
  // reset because it points at a member of this fixture.
  void TearDown() override {
    chrome::CloseAllBrowsers();
    chrome::SetLastUsedProfile(nullptr);
  }

  // Fills the first four members in their declared order; `event_flags` stays 0 and `new_window`
  // false. It reads the tab's current main frame, so it has to be called while the tab is open and
  // again after the frame is replaced.
  LinkContext FullContext() {
    return {tab_->GetPrimaryMainFrame()->GetWeakPtr(), tab_->GetWeakPtr(), window_, &profile_};
  }
  const std::vector<content::RecordedNavigation>& Requests() const {
    return recorder_.navigations();
  }
  // Rules out the known receivers in turn: the tab by its id, the popup by its id, then window id
  // 0, which marks a navigation made for a profile without a window. What remains must be a shown
  // tabbed window of the request's profile, and that is checked here too.
  Receiver ReceiverOf(const content::RecordedNavigation& request) const {
    if (request.tab_id == tab_id_)
      return Receiver::kTab;
    if (request.window_id == window_->id())
      return Receiver::kWindow;
    if (request.window_id == 0)
      return Receiver::kProfileNavigation;
    Browser* tabbed = chrome::FindTabbedBrowser(request.profile);
    EXPECT_NE(tabbed, nullptr);
    // The expectation above does not end the function, so a missing window is guarded against here
    // and compared as -1 below.
    EXPECT_TRUE(tabbed && tabbed->is_shown());
    EXPECT_EQ(tabbed ? tabbed->id() : -1, request.window_id);
    // Compares the profile's address, which tells the two fixture profiles apart.
    return request.profile == &last_used_ ? Receiver::kLastUsedProfileWindow
                                          : Receiver::kTabbedWindow;
  }

  Profile profile_{"/profile"};
  Profile last_used_{"/last-used"};
  Browser* window_ = nullptr;
  content::WebContents* tab_ = nullptr;  // closed by some tests
  int tab_id_ = 0;
  content::ScopedNavigationRecorderForTesting recorder_;
};

// Runs the whole table with every opener available. Places that follow the click or a request for
// a new window show their default here, a new foreground tab, because the context carries no
// flags.
TEST_F(ProductPageLinksTest, EachPlaceOpensItsPageThroughItsOpener) {
  const struct {
    LinkPlace place;
    // A reference to one of the constants above, which outlive the test.
    const GURL& url;
    Receiver receiver;
    D disposition;
    ui::PageTransition transition;
  } kCases[] = {
      {LinkPlace::kUsbChooserHelp, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_AUTO_TOPLEVEL},
      {LinkPlace::kHidChooserHelp, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_AUTO_TOPLEVEL},
      {LinkPlace::kSerialChooserHelp, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_AUTO_TOPLEVEL},
      {LinkPlace::kSerialChooserAdapterOffHelp, kHelpAddress, Receiver::kTabbedWindow,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_AUTO_TOPLEVEL},
      {LinkPlace::kBluetoothChooserAdapterOffHelp, kHelpAddress, Receiver::kLastUsedProfileWindow,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_AUTO_TOPLEVEL},
      {LinkPlace::kImageDescriptionsBubbleHelp, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kSpellingServiceBubbleHelp, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kExtensionInstallFrictionLearnMore, kHelpAddress, Receiver::kTab,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_LINK},
      {LinkPlace::kOneClickSigninLearnMore, kHelpAddress, Receiver::kWindow, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kCastNoSinksHelp, kHelpAddress, Receiver::kProfileNavigation,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_LINK},
      {LinkPlace::kPageInfoSafetyTipDetails, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kPageInfoSecurityDetails, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kPageInfoPermissionHelp, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kDownloadScanningPromptLearnMore, kHelpAddress, Receiver::kTab,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_LINK},
      {LinkPlace::kDeprecatedAppsLearnMore, kHelpAddress, Receiver::kTab, D::NEW_FOREGROUND_TAB,
       PAGE_TRANSITION_LINK},
      {LinkPlace::kForceInstalledPreinstalledDeprecatedAppLearnMore, kHelpAddress, Receiver::kTab,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_LINK},
      {LinkPlace::kSendTabToSelfAccountFooter, kManagementAddress, Receiver::kProfileNavigation,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_LINK},
      {LinkPlace::kSettingsOverriddenBubbleLearnMore, kHelpAddress, Receiver::kWindow,
       D::NEW_FOREGROUND_TAB, PAGE_TRANSITION_LINK},
      {LinkPlace::kHelpCenterCommand, kHelpAddress, Receiver::kWindow, D::SINGLETON_TAB,
       PAGE_TRANSITION_AUTO_BOOKMARK},
  };
  // Makes a table row without a case fail the test, so a new place has to be added here as well.
  ASSERT_EQ(std::size(kCases), PageLinks().size());
  for (const auto& c : kCases) {
    // A scoped enum has no stream output of its own, so the number is what identifies the failing
    // place.
    const int place = static_cast<int>(c.place);
    recorder_.Clear();
    EXPECT_EQ(PageLinkAddress(c.place), c.url) << place;
    ASSERT_TRUE(OpenPageLink(c.place, FullContext())) << place;
    // Stops the test before the first element is read from an empty list, and also catches a link
    // that opens twice.
    ASSERT_EQ(Requests().size(), 1u) << place;
    const content::RecordedNavigation& request = Requests()[0];
    EXPECT_EQ(request.url, c.url) << place;
    EXPECT_EQ(ReceiverOf(request), c.receiver) << place;
    EXPECT_EQ(request.disposition, c.disposition) << place;
    EXPECT_EQ(request.transition, c.transition) << place;
    EXPECT_FALSE(request.is_renderer_initiated) << place;
    EXPECT_FALSE(request.has_referrer) << place;
    // The send-tab-to-self footer navigates for the tab's profile.
    if (c.receiver == Receiver::kProfileNavigation) {
      // Tells the place's profile from the last used one, which ReceiverOf does not do for
      // navigations without a window.
      EXPECT_EQ(request.profile, &profile_) << place;
    }
  }
}

// Crosses every by-click place with four clicks, giving 5 times 4 = 20 opens, each with one
// expected request.
TEST_F(ProductPageLinksTest, ByClickPlacesTakeTheDispositionFromTheModifierKeys) {
  const LinkPlace kByClick[] = {
      LinkPlace::kPageInfoSecurityDetails,
      LinkPlace::kDownloadScanningPromptLearnMore,
      LinkPlace::kDeprecatedAppsLearnMore,
      LinkPlace::kForceInstalledPreinstalledDeprecatedAppLearnMore,
      LinkPlace::kSendTabToSelfAccountFooter,
  };
  // Three of the four results differ from the default for a plain click, so flags that were
  // dropped on the way would show up.
  const struct {
    int flags;
    D disposition;
  } kClicks[] = {
      {ui::EF_COMMAND_DOWN, D::NEW_BACKGROUND_TAB},
      {ui::EF_MIDDLE_MOUSE_BUTTON | ui::EF_SHIFT_DOWN, D::NEW_FOREGROUND_TAB},
      {ui::EF_SHIFT_DOWN, D::NEW_WINDOW},
      {ui::EF_ALT_DOWN, D::SAVE_TO_DISK},
  };
  for (LinkPlace place : kByClick) {
    for (const auto& click : kClicks) {
      recorder_.Clear();
      LinkContext context = FullContext();
      context.event_flags = click.flags;
      ASSERT_TRUE(OpenPageLink(place, context));
      ASSERT_EQ(Requests().size(), 1u);
      EXPECT_EQ(Requests()[0].disposition, click.disposition)
          << static_cast<int>(place) << " " << click.flags;
    }
  }
  // The one fixed-disposition place on the same page ignores the keys.
  LinkContext context = FullContext();
  // With these flags a by-click place would give NEW_WINDOW, as in the table above, so
  // NEW_FOREGROUND_TAB proves that they were ignored.
  context.event_flags = ui::EF_SHIFT_DOWN;
  recorder_.Clear();
  OpenPageLink(LinkPlace::kPageInfoPermissionHelp, context);
  EXPECT_EQ(Requests()[0].disposition, D::NEW_FOREGROUND_TAB);
}

// Covers the values on both sides of kSafetyTipSecurityDescriptionType, so that a range test in
// place of the equality would fail.
TEST_F(ProductPageLinksTest, SecurityDetailsLinkFollowsTheKindOfDescription) {
  // Shift-click: only the safety tip's link ignores the keys.
  const struct {
    int description_type;
    D disposition;
  } kCases[] = {
      {0, D::NEW_WINDOW},         {1, D::NEW_WINDOW}, {2, D::NEW_WINDOW},
      {3, D::NEW_FOREGROUND_TAB}, {4, D::NEW_WINDOW},
  };
  for (const auto& c : kCases) {
    recorder_.Clear();
    LinkContext context = FullContext();
    // Makes the two places distinguishable: they share address and opener, and without flags both
    // would open a new foreground tab.
    context.event_flags = ui::EF_SHIFT_DOWN;
    ASSERT_TRUE(OpenPageLink(PageInfoSecurityDetailsPlace(c.description_type), context));
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].url, kHelpAddress) << c.description_type;
    EXPECT_EQ(Requests()[0].tab_id, tab_id_) << c.description_type;
    EXPECT_EQ(Requests()[0].disposition, c.disposition) << c.description_type;
  }
}

TEST_F(ProductPageLinksTest, OneClickSigninOpensANewWindowWhenAsked) {
  LinkContext context = FullContext();
  context.new_window = true;
  ASSERT_TRUE(OpenPageLink(LinkPlace::kOneClickSigninLearnMore, context));
  ASSERT_EQ(Requests().size(), 1u);
  // The request is still addressed to the place's own window; the new window is what comes of it,
  // which the count below confirms as popup plus one.
  EXPECT_EQ(Requests()[0].window_id, window_->id());
  EXPECT_EQ(Requests()[0].disposition, D::NEW_WINDOW);
  EXPECT_EQ(chrome::GetAllBrowsers().size(), 2u);
}

// A place whose tab has gone does nothing, or falls back to a tabbed window where it has one.
TEST_F(ProductPageLinksTest, PlacesWhoseTabIsGone) {
  const struct {
    LinkPlace place;
    bool opens_in_tabbed_window;
  } kCases[] = {
      {LinkPlace::kUsbChooserHelp, false},
      {LinkPlace::kHidChooserHelp, false},
      {LinkPlace::kSerialChooserHelp, false},
      {LinkPlace::kPageInfoSafetyTipDetails, false},
      {LinkPlace::kPageInfoSecurityDetails, false},
      {LinkPlace::kPageInfoPermissionHelp, false},
      {LinkPlace::kDownloadScanningPromptLearnMore, false},
      {LinkPlace::kDeprecatedAppsLearnMore, false},
      {LinkPlace::kForceInstalledPreinstalledDeprecatedAppLearnMore, false},
      {LinkPlace::kSendTabToSelfAccountFooter, false},
      {LinkPlace::kImageDescriptionsBubbleHelp, true},
      {LinkPlace::kSpellingServiceBubbleHelp, true},
      {LinkPlace::kExtensionInstallFrictionLearnMore, true},
  };
  // Taken before the tab closes, so that its weak pointers are seen to become null. Window and
  // profile stay set, which shows that places bound to the tab do not turn to them.
  const LinkContext context = FullContext();
  window_->CloseTabAt(0);
  // Confirms the precondition: with a live tab or frame the cases below would test the ordinary
  // route instead.
  ASSERT_FALSE(context.tab);
  ASSERT_FALSE(context.frame);
  for (const auto& c : kCases) {
    const int place = static_cast<int>(c.place);
    recorder_.Clear();
    // The expected answer doubles as the flag, since a place without a fallback must answer false
    // and one with a fallback true.
    EXPECT_EQ(OpenPageLink(c.place, context), c.opens_in_tabbed_window) << place;
    if (!c.opens_in_tabbed_window) {
      EXPECT_TRUE(Requests().empty()) << place;
      continue;
    }
    ASSERT_EQ(Requests().size(), 1u) << place;
    // The popup is still set in the context, so this also proves that the fallback goes by the
    // profile and not by `context.window`.
    EXPECT_EQ(ReceiverOf(Requests()[0]), Receiver::kTabbedWindow) << place;
    EXPECT_EQ(Requests()[0].url, kHelpAddress) << place;
  }
}

// Takes each chooser link through two states of its frame: still present but inactive, then
// replaced. Just the USB link opens in the first state, and none opens in the second.
TEST_F(ProductPageLinksTest, ChooserLinksNeedTheirRequestingFrame) {
  const struct {
    LinkPlace place;
    bool opens_while_frame_is_inactive;
  } kCases[] = {
      {LinkPlace::kUsbChooserHelp, true},
      {LinkPlace::kHidChooserHelp, false},
      {LinkPlace::kSerialChooserHelp, false},
  };
  for (const auto& c : kCases) {
    const int place = static_cast<int>(c.place);
    // Built anew for each case, because the previous one ended by loading another document, which
    // gave the tab a new frame.
    LinkContext context = FullContext();
    // Makes the frame inactive without destroying it, so the weak pointer still resolves and the
    // activity test alone decides.
    context.frame->SetLifecycleStateForTesting(
        content::RenderFrameHost::LifecycleState::kPendingDeletion);
    recorder_.Clear();
    EXPECT_EQ(OpenPageLink(c.place, context), c.opens_while_frame_is_inactive) << place;
    EXPECT_EQ(Requests().size(), c.opens_while_frame_is_inactive ? 1u : 0u) << place;

    // A new document replaces the frame while the tab stays.
    tab_->LoadURL(GURL("https://next.example/"));
    // Clears after the load, so that the list can hold nothing but what the link itself requested.
    recorder_.Clear();
    // `context.tab` is still valid here, which shows that the frame openers do not fall back on
    // it.
    EXPECT_FALSE(OpenPageLink(c.place, context)) << place;
    EXPECT_TRUE(Requests().empty()) << place;
  }
}

// Passes an empty context, so each place finds its window or profile null and has to answer false.
TEST_F(ProductPageLinksTest, PlacesWithoutWindowOrProfileOpenNothing) {
  for (LinkPlace place :
       {LinkPlace::kOneClickSigninLearnMore, LinkPlace::kSettingsOverriddenBubbleLearnMore,
        LinkPlace::kHelpCenterCommand, LinkPlace::kCastNoSinksHelp,
        LinkPlace::kSerialChooserAdapterOffHelp}) {
    EXPECT_FALSE(OpenPageLink(place, {})) << static_cast<int>(place);
  }
  // The Bluetooth place takes its profile from outside the context, so emptying the context is not
  // enough and the one set in SetUp has to go too.
  chrome::SetLastUsedProfile(nullptr);
  EXPECT_FALSE(OpenPageLink(LinkPlace::kBluetoothChooserAdapterOffHelp, {}));
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ProductPageLinksTest, BluetoothLinkUsesTheOffTheRecordProfileOfAGuest) {
  Profile guest("/guest", Profile::Type::kGuest);
  chrome::SetLastUsedProfile(&guest);
  // With an empty context the profile can come just from the last used one, here a guest whose
  // off-the-record profile is expected.
  ASSERT_TRUE(OpenPageLink(LinkPlace::kBluetoothChooserAdapterOffHelp, {}));
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].profile, guest.GetPrimaryOTRProfile());
  // `guest` is local and ends before TearDown runs, so its window is closed while the profile
  // still exists.
  chrome::CloseAllBrowsers();
}

// Opens the help center twice per source, first without a window and then with the one just made,
// to show that the second request reuses the tab.
TEST_F(ProductPageLinksTest, EveryHelpSourceOpensTheHelpCenterAsASingletonTab) {
  for (HelpSource source : {HelpSource::kKeyboard, HelpSource::kMenu, HelpSource::kHidTrayIcon,
                            HelpSource::kAboutPage, HelpSource::kUsbTrayIcon}) {
    // Gives every source a start without windows. It also closes the fixture's popup, so `window_`
    // and `tab_` must not be used in this test.
    chrome::CloseAllBrowsers();
    recorder_.Clear();
    base::UserActionTester actions;
    ShowHelp(nullptr, &profile_, source);
    EXPECT_EQ(actions.GetActionCount("ShowHelpTab"), 1);

    // Without a window, one is made and shown with the help center in it.
    Browser* made = chrome::FindTabbedBrowser(&profile_);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->is_shown());
    ASSERT_EQ(made->tab_count(), 1);
    EXPECT_EQ(made->GetActiveWebContents()->GetLastCommittedURL(), kHelpAddress);

    // Asked again with that window, the same tab is selected.
    made->AddTab(GURL("https://other.example/"), true, nullptr);
    ShowHelp(made, &profile_, source);
    // Two tabs are the help center and the one just added; a third would mean that the singleton
    // was not found.
    EXPECT_EQ(made->tab_count(), 2);
    EXPECT_EQ(made->active_index(), 0);

    // One request for each ShowHelp call; the tab added in between is not among them.
    ASSERT_EQ(Requests().size(), 2u);
    for (const content::RecordedNavigation& request : Requests()) {
      EXPECT_EQ(request.url, kHelpAddress);
      EXPECT_EQ(request.window_id, made->id());
      EXPECT_EQ(request.disposition, D::SINGLETON_TAB);
      EXPECT_EQ(request.transition, PAGE_TRANSITION_AUTO_BOOKMARK);
      EXPECT_TRUE(request.show_window);
      EXPECT_TRUE(request.user_gesture);
      EXPECT_TRUE(request.inherit_opener);
    }
  }
}

TEST_F(ProductPageLinksTest, TrayIconAndApplicationHelpPickTheirWindow) {
  Profile guest("/guest", Profile::Type::kGuest);
  chrome::SetLastUsedProfile(&guest);
  // Passes no profile or window, so the window found below for the guest's off-the-record profile
  // must come from the last used profile.
  ShowHelpFromTrayIcon(HelpSource::kUsbTrayIcon);
  Browser* guest_window = chrome::FindTabbedBrowser(guest.GetPrimaryOTRProfile());
  ASSERT_NE(guest_window, nullptr);
  EXPECT_EQ(guest_window->GetActiveWebContents()->GetLastCommittedURL(), kHelpAddress);

  // The application's help command makes the profile's window when it has none.
  Profile alone("/alone");
  // `alone` has no window yet, which forces the path that creates and shows one before the help
  // center opens.
  ExecuteApplicationHelpCommand(&alone);
  Browser* made = chrome::FindTabbedBrowser(&alone);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->is_shown());
  EXPECT_EQ(made->GetActiveWebContents()->GetLastCommittedURL(), kHelpAddress);
  // Both local profiles end with this test, so their windows are closed first.
  chrome::CloseAllBrowsers();
}

TEST_F(ProductPageLinksTest, CommandsOpenTheirPages) {
  // Registers the handlers as the composition root does, so that commands run through the
  // dispatcher by their ids.
  for (const PageCommand& command : PageCommands())
    chrome::SetCommandHandler(command.command_id, command.run);
  Browser* window = Browser::Create(&profile_);
  profile_.set_primary_account_email("ada@example.com");
  base::UserActionTester actions;

  EXPECT_TRUE(chrome::IsCommandEnabled(chrome::IDC_HELP_CENTER));
  EXPECT_TRUE(chrome::ExecuteCommand(window, chrome::IDC_HELP_CENTER));
  EXPECT_TRUE(chrome::ExecuteCommand(window, chrome::IDC_HELP_CENTER));
  EXPECT_TRUE(chrome::ExecuteCommand(window, chrome::IDC_HELP_PAGE_VIA_MENU));
  // Called directly, as F1 has no row of its own among the page commands.
  ShowHelpViaF1(window);
  // Four opens leave one tab, since each asks for a singleton tab with the same address.
  EXPECT_EQ(window->tab_count(), 1);
  // The menu command and F1 each record it once, which makes 2; the two help-center commands go
  // through OpenPageLink and add none.
  EXPECT_EQ(actions.GetActionCount("ShowHelpTab"), 2);
  EXPECT_EQ(actions.GetActionCount("ShowHelpTabViaWrenchMenu"), 1);
  EXPECT_EQ(actions.GetActionCount("ShowHelpTabViaF1"), 1);

  recorder_.Clear();
  EXPECT_TRUE(chrome::ExecuteCommand(window, chrome::IDC_MANAGE_ACCOUNT));
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].url, AccountChooserAddress("ada@example.com"));
  // Window id 0 shows that the account chooser navigates for the profile, although the command was
  // run on a window.
  EXPECT_EQ(Requests()[0].window_id, 0);
  EXPECT_EQ(Requests()[0].profile, &profile_);
  EXPECT_EQ(Requests()[0].disposition, D::NEW_FOREGROUND_TAB);
  EXPECT_EQ(Requests()[0].transition, PAGE_TRANSITION_LINK);

  // Without a signed-in account the page still opens, with an empty Email.
  profile_.set_primary_account_email("");
  recorder_.Clear();
  OpenAccountChooser(&profile_);
  ASSERT_EQ(Requests().size(), 1u);
  // "Email=" directly followed by "&continue=" shows that the parameter is kept with an empty
  // value and not left out.
  EXPECT_NE(Requests()[0].url.query().find("Email=&continue="), std::string::npos);
  // Removes the handlers again, so that later tests do not find these commands registered.
  for (const PageCommand& command : PageCommands())
    chrome::SetCommandHandler(command.command_id, nullptr);
}

TEST_F(ProductPageLinksTest, SadTabHelpLinkRecordsItsKindAndReplacesTheSadTab) {
  // Both kinds run on the same tab, which works because the link loads in place and leaves the tab
  // open.
  for (bool feedback : {true, false}) {
    // A tester counts from its creation, so each round starts at zero.
    base::HistogramTester histograms;
    recorder_.Clear();
    OpenSadTabHelpLink(tab_->GetWeakPtr(), feedback);
    // The bucket is written as a number, so a changed kSadTabHelpLinkClickedEvent fails here. Both
    // histograms are read each time, to catch an event recorded in the wrong one.
    EXPECT_EQ(histograms.GetBucketCount(kSadTabFeedbackHistogram, 2), feedback ? 1 : 0);
    EXPECT_EQ(histograms.GetBucketCount(kSadTabReloadHistogram, 2), feedback ? 0 : 1);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].tab_id, tab_->id());
    EXPECT_EQ(Requests()[0].disposition, D::CURRENT_TAB);
    EXPECT_EQ(Requests()[0].transition, PAGE_TRANSITION_LINK);
    EXPECT_EQ(window_->tab_count(), 1);
    EXPECT_EQ(tab_->GetLastCommittedURL(), kHelpAddress);
  }
  // Taken while the tab exists; after the close it resolves to null, as for a click that arrives
  // too late.
  const base::WeakPtr<content::WebContents> gone = tab_->GetWeakPtr();
  window_->CloseTabAt(0);
  base::HistogramTester histograms;
  OpenSadTabHelpLink(gone, true);
  // A total of 0 rules out every bucket, so the missing tab was noticed before anything was
  // recorded.
  EXPECT_EQ(histograms.GetTotalCount(kSadTabFeedbackHistogram), 0);
}

}  // namespace
}  // namespace branding
