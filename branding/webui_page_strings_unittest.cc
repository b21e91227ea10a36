/*
 * Compares the strings that the filler adds with expectation tables written out by hand, page by
 * page, so a row that is dropped, added or put in another form fails a test. Build runs the filler
 * on a new data source for one host and returns what it added; the tests then compare whole
 * addresses or search the texts for links. Locale and feature overrides are scoped objects that
 * end with their block, and Build has to be called again after such a change, since its result is
 * a finished map. The last two tests check the management notice and the incognito text, which do
 * not go through a data source.
 */
#include "branding/webui_page_strings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>

#include "branding/product_identity.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/browser/browser_features.h"
#include "platform/l10n/l10n_util.h"

namespace branding {
namespace {

// Held as std::string so that the tests can append to them and Key::page can refer to them without
// a copy.
const std::string kHelp = kHelpCenterUrl;
const std::string kManagement = kAccountManagementUrl;
const std::string kPasswords = kPasswordManagerUrl;
const std::string kActivity = kActivityUrl;
const std::string kHome = kHomePageUrl;

// How a key's value is expected to hold its page.
enum class Expect {
  // The whole value equals the address, without even a trailing slash.
  kPlain,
  // The whole value is the address followed by "/?hl=" and the language.
  kLocalized,
  // The whole value is the address followed by "/?utm_source=chrome-settings", with no `hl`.
  kTagged,
  kTextWithPlain,      // in text, $1 the plain address
  kTextWithLocalized,  // in text, $1 the localized address
};

// One expected string. The page is a reference, so it has to name an object that outlives the
// tables, such as the constants above.
struct Key {
  const char* key;
  const std::string& page;
  Expect form;
};

// Has to list every string of the settings page, because the number of rows is compared as well. A
// key entered twice would also fail, since the built map holds each key once.
const Key kSettingsKeys[] = {
    {"aboutObsoleteSystemURL", kHelp, Expect::kPlain},
    {"addressesAndPaymentMethodsLearnMoreURL", kHelp, Expect::kPlain},
    {"signedOutUserLabel", kHelp, Expect::kTextWithPlain},
    {"trustedVaultOptInUrl", kPasswords, Expect::kPlain},
    {"trustedVaultLearnMoreUrl", kHelp, Expect::kPlain},
    {"clearGoogleSearchHistoryGoogleDse", kActivity, Expect::kTextWithPlain},
    {"clearGoogleSearchHistoryNonGoogleDse", kActivity, Expect::kTextWithPlain},
    {"tabDiscardingExceptionsAddDialogHelp", kHelp, Expect::kTextWithPlain},
    {"memorySaverLearnMoreUrl", kHelp, Expect::kPlain},
    {"batterySaverLearnMoreUrl", kHelp, Expect::kPlain},
    {"preloadingLearnMoreUrl", kHelp, Expect::kPlain},
    {"googleAccountUrl", kManagement, Expect::kTagged},
    {"syncDisconnectManagedProfileExplanation", kHome, Expect::kTextWithLocalized},
    {"activityControlsUrl", kManagement, Expect::kPlain},
    {"activityControlsUrlInPrivacyGuide", kManagement, Expect::kPlain},
    {"linkedServicesUrl", kManagement, Expect::kPlain},
    {"syncDashboardUrl", kHome, Expect::kLocalized},
    {"passphraseResetHintEncryption", kHome, Expect::kTextWithLocalized},
    {"passphraseRecover", kHome, Expect::kTextWithLocalized},
    {"passphraseExplanationText", kHome, Expect::kTextWithLocalized},
    {"encryptWithSyncPassphraseLabel", kHelp, Expect::kTextWithPlain},
    {"syncErrorsHelpUrl", kHelp, Expect::kPlain},
    {"adPrivacyLearnMoreURL", kHelp, Expect::kLocalized},
    {"trackingProtectionDefaultDescription", kHelp, Expect::kTextWithPlain},
    {"trackingProtectionAdditionalProtectionsDescription", kHelp, Expect::kTextWithPlain},
    {"topicsPageLearnMoreBullet3", kHelp, Expect::kTextWithLocalized},
    {"fledgePageLearnMoreBullet3", kHelp, Expect::kTextWithLocalized},
    {"cookiesSettingsHelpCenterURL", kHelp, Expect::kPlain},
    {"trackingProtectionHelpCenterURL", kHelp, Expect::kPlain},
    {"safeBrowsingHelpCenterURL", kHelp, Expect::kPlain},
    {"syncAndGoogleServicesLearnMoreURL", kHelp, Expect::kPlain},
    {"doNotTrackLearnMoreURL", kHelp, Expect::kPlain},
    {"exceptionsLearnMoreURL", kHelp, Expect::kPlain},
    {"enhancedProtectionHelpCenterURL", kHelp, Expect::kPlain},
    {"chromeRootStoreHelpCenterURL", kHelp, Expect::kPlain},
    {"bluetoothAdapterOffHelpURL", kHelp, Expect::kLocalized},
    {"chooserHidOverviewUrl", kHelp, Expect::kLocalized},
    {"chooserSerialOverviewUrl", kHelp, Expect::kLocalized},
    {"chooserUsbOverviewURL", kHelp, Expect::kLocalized},
    {"safetyHubUserEduDataSubheader", kHome, Expect::kTextWithPlain},
    {"safetyHubUserEduIncognitoSubheader", kHelp, Expect::kTextWithPlain},
    {"safetyHubUserEduSafeBrowsingSubheader", kHelp, Expect::kTextWithPlain},
    {"resetPageLearnMoreUrl", kHelp, Expect::kPlain},
    {"resetProfileBannerLearnMoreUrl", kHelp, Expect::kPlain},
    {"searchNoResultsHelp", kHelp, Expect::kTextWithPlain},
    {"searchExplanationLearnMoreURL", kHelp, Expect::kPlain},
    {"trackingProtectionBulletTwoDescription", kHelp, Expect::kTextWithPlain},
    {"trackingProtectionThirdPartyCookiesLearnMoreUrl", kHelp, Expect::kPlain},
    {"ipProtectionLearnMoreUrl", kHelp, Expect::kPlain},
};

// The two trustedVault keys also stand in the settings table; they do not clash, because each
// source is filled for one host.
const Key kPasswordManagerKeys[] = {
    {"passwordsSectionDescription", kHelp, Expect::kTextWithPlain},
    {"sharePasswordNotFamilyMember", kManagement, Expect::kTextWithPlain},
    {"sharePasswordNoOtherFamilyMembers", kManagement, Expect::kTextWithPlain},
    {"familyGroupViewURL", kManagement, Expect::kPlain},
    {"passwordSharingLearnMoreURL", kHelp, Expect::kPlain},
    {"passwordSharingTroubleshootURL", kHelp, Expect::kPlain},
    {"passwordManagerLearnMoreURL", kHelp, Expect::kPlain},
    {"trustedVaultOptInUrl", kPasswords, Expect::kPlain},
    {"trustedVaultLearnMoreUrl", kHelp, Expect::kPlain},
    {"importPasswordsHelpURL", kHelp, Expect::kPlain},
};

const Key kExtensionsKeys[] = {
    {"suspiciousInstallHelpUrl", kHelp, Expect::kLocalized},
    {"enhancedSafeBrowsingWarningHelpUrl", kHelp, Expect::kPlain},
};
const Key kDownloadsKeys[] = {{"blockedLearnMoreUrl", kHelp, Expect::kLocalized}};
const Key kAccessCodeCastKeys[] = {{"learnMoreUrl", kHelp, Expect::kPlain}};

// Counts the places where the part begins. The search resumes one character after the last match,
// so overlapping matches count too: "aa" occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Takes the locale and the features in force at the time of the call. The map is returned by
// value, so it outlives the local source.
std::map<std::string, std::string, std::less<>> Build(std::string_view host) {
  content::WebUIDataSourceImpl source(host);
  AddProductPageStrings(&source);
  return source.localized_strings();
}

// Equal sizes together with a successful lookup of each expected key show that a page has exactly
// the listed strings, with none left over.
TEST(WebUIPageStringsTest, EveryKeyHoldsItsPageInItsForm) {
  const struct {
    const char* page;
    std::span<const Key> keys;
  } kPages[] = {
      {"settings", kSettingsKeys},
      {"password-manager", kPasswordManagerKeys},
      {"extensions", kExtensionsKeys},
      {"downloads", kDownloadsKeys},
      {"access-code-cast", kAccessCodeCastKeys},
      {"history", {}},
  };
  // "history" stands for a host without rows, so the six entries here match five pages in the
  // product's table.
  EXPECT_EQ(WebUIPageStrings().size(), std::size(kPages) - 1);
  for (const char* locale : {"nb", "en-US"}) {
    l10n_util::ScopedApplicationLocaleForTesting scoped_locale(locale);
    // The language in the address can differ from the locale's name: "nb" gives "hl=no", while
    // "en-US" is used unchanged.
    const std::string hl = std::string(locale) == "nb" ? "no" : locale;
    for (const auto& page : kPages) {
      const auto strings = Build(page.page);
      EXPECT_EQ(strings.size(), page.keys.size()) << page.page;
      for (const Key& key : page.keys) {
        const auto found = strings.find(key.key);
        // Has to be an ASSERT, because the next line reads through the iterator, which must not be
        // the end.
        ASSERT_NE(found, strings.end()) << page.page << " " << key.key;
        const std::string& value = found->second;
        // The slash comes from parsing an address that has no path, so "nb" gives the address plus
        // "/?hl=no". The plain form is not parsed and gets no slash.
        const std::string localized = key.page + "/?hl=" + hl;
        switch (key.form) {
          case Expect::kPlain:
            EXPECT_EQ(value, key.page) << key.key;
            break;
          case Expect::kLocalized:
            EXPECT_EQ(value, localized) << key.key;
            break;
          case Expect::kTagged:
            EXPECT_EQ(value, key.page + "/?utm_source=chrome-settings") << key.key;
            break;
          case Expect::kTextWithPlain:
            // The closing quote directly after the address proves that the link carries no query.
            EXPECT_NE(value.find("href=\"" + key.page + "\""), std::string::npos)
                << key.key << ": " << value;
            // Rejects a further link in the text that uses the parsed form, which would have a
            // slash after the address.
            EXPECT_EQ(value.find(key.page + "/"), std::string::npos) << key.key << ": " << value;
            break;
          case Expect::kTextWithLocalized:
            EXPECT_NE(value.find("href=\"" + localized + "\""), std::string::npos)
                << key.key << ": " << value;
            break;
        }
        // "$1" is left out of this check, because the sign-out explanation keeps a literal "$1"
        // for its page to fill.
        if (key.form == Expect::kTextWithPlain || key.form == Expect::kTextWithLocalized) {
          EXPECT_EQ(value.find("$2"), std::string::npos) << key.key;
          EXPECT_EQ(value.find("$3"), std::string::npos) << key.key;
        }
      }
    }
  }
}

// Sets no locale of its own, so the "hl=en-US" and the English labels expected below rely on the
// default one.
TEST(WebUIPageStringsTest, TextsWithMoreThanOneReplacement) {
  const auto strings = Build("settings");
  const std::string& activity = strings.at("clearGoogleSearchHistoryGoogleDse");
  // Both links of the text have to be there, and the count of zero for the address with a slash
  // shows that both are plain.
  EXPECT_EQ(Count(activity, kActivity), 2u) << activity;
  EXPECT_EQ(Count(activity, kActivity + "/"), 0u) << activity;

  // The page fills the domain into the literal "$1" itself.
  const std::string& signout = strings.at("syncDisconnectManagedProfileExplanation");
  // Exactly one "$1" may remain: none would mean that the literal was lost, two that another
  // placeholder was left unfilled.
  EXPECT_EQ(Count(signout, "$1"), 1u) << signout;
  EXPECT_NE(signout.find("href=\"" + kHome + "/?hl=en-US\""), std::string::npos) << signout;

  // These texts take accessible wording from other messages besides the address, so both
  // attributes are checked for their final text.
  for (const char* key : {"trackingProtectionDefaultDescription",
                          "trackingProtectionAdditionalProtectionsDescription",
                          "trackingProtectionBulletTwoDescription"}) {
    const std::string& text = strings.at(key);
    EXPECT_NE(text.find("aria-label=\"Learn more about tracking protection\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("aria-description=\"Opens in a new tab\""), std::string::npos) << text;
  }
}

TEST(WebUIPageStringsTest, FeatureChoosesTheSignoutExplanationWithTheSameReplacements) {
  // Built before the override below, which stays in force until the end of the test.
  const std::string before = Build("settings").at("syncDisconnectManagedProfileExplanation");
  base::ScopedFeatureOverrideForTesting updated(features::kManagedProfileSignoutExplanationUpdate,
                                                true);
  const std::string after = Build("settings").at("syncDisconnectManagedProfileExplanation");
  // Shows that the other message was chosen; the two checks after it show that its placeholders
  // are filled in the same way.
  EXPECT_NE(after, before);
  EXPECT_EQ(Count(after, "$1"), 1u) << after;
  EXPECT_NE(after.find("href=\"" + kHome + "/?hl=en-US\""), std::string::npos) << after;
}

TEST(WebUIPageStringsTest, ManagementNoticeOfEveryStateLinksThePlainHelpCenter) {
  // A set drops equal texts, so a size of three at the end proves that each state has its own
  // notice. Two states sharing one message would give two.
  std::set<std::u16string> notices;
  for (policy::ManagementState state :
       {policy::ManagementState::kUnmanaged, policy::ManagementState::kBrowserManaged,
        policy::ManagementState::kProfileManaged}) {
    const std::string notice = base::UTF16ToUTF8(BrowserManagementNotice(state));
    EXPECT_NE(notice.find("href=\"" + kHelp + "\""), std::string::npos) << notice;
    EXPECT_NE(notice.find("aria-label=\"Learn more about browser management\""), std::string::npos)
        << notice;
    notices.insert(BrowserManagementNotice(state));
  }
  EXPECT_EQ(notices.size(), 3u);
}

// Goes through three settings in turn: both switches off, the preference alone, then the feature
// alone.
TEST(WebUIPageStringsTest, IncognitoCookieControlsLinkOnlyInTrackingProtectionMode) {
  Profile profile("/profile");
  // The text is built for the incognito profile while the preference is set on the regular one, so
  // the test also shows that the regular profile's value reaches it.
  Profile* incognito = profile.GetPrimaryOTRProfile();
  const auto Description = [incognito] {
    std::map<std::string, std::string> replacements;
    AddIncognitoNewTabPageReplacements(incognito, &replacements);
    // Checked before the lookup, because operator[] would insert an empty string for a missing key
    // and hide the fault.
    EXPECT_EQ(replacements.size(), 1u);
    return replacements[kCookieControlsDescriptionKey];
  };
  const std::string off = Description();
  EXPECT_EQ(off.find("href"), std::string::npos) << off;
  EXPECT_EQ(off.find(kHelp), std::string::npos) << off;

  profile.GetPrefs()->SetBoolean(prefs::kTrackingProtection3pcdEnabled, true);
  const std::string by_pref = Description();
  EXPECT_NE(by_pref.find("href=\"" + kHelp + "\""), std::string::npos) << by_pref;

  // Cleared first, so that the link in the last check can come from the feature alone.
  profile.GetPrefs()->SetBoolean(prefs::kTrackingProtection3pcdEnabled, false);
  base::ScopedFeatureOverrideForTesting mode(features::kTrackingProtection3pcd, true);
  EXPECT_EQ(Description(), by_pref);
}

}  // namespace
}  // namespace branding
