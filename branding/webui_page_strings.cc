/*
 * Supplies WebUI pages with strings that contain or consist of the product's web addresses.
 * Constant tables state, per page host, which key gets which address and in which form;
 * AddProductPageStrings finds the tables for a data source's host, and PageStringValue turns each
 * row into text. Two further functions build the management notice and the cookie description of
 * the Incognito new tab page from the same address helpers. The tables hold no finished text,
 * since locale and features are known only at run time.
 */
#include "branding/webui_page_strings.h"

#include "platform/base/escape.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/browser/browser_features.h"
#include "platform/browser/webui_pages.h"
#include "platform/l10n/l10n_util.h"

namespace branding {
namespace {

using namespace l10n_util;  // The message ids.
using Page = ProductWebPage;

// The two common fills. Neither names a page, because FillText takes the address of the row's own
// page.
constexpr Replacement kPlainFill{Fill::kPlainAddress};
constexpr Replacement kLocalizedFill{Fill::kLocalizedAddress};

// The builders from here on are constexpr, so the tables made with them are compile-time
// constants. This one makes a row whose value is the page's address alone; message and
// replacements keep their defaults and are not read for this form.
constexpr PageString Plain(std::string_view key, Page page) {
  return {key, page, StringForm::kPlain};
}
// As Plain, but the address is made for the application locale when the strings are added.
constexpr PageString Localized(std::string_view key, Page page) {
  return {key, page, StringForm::kLocalized};
}
// As Plain, but the address carries the settings page's source tag, which PageStringValue adds for
// this form whatever page the row belongs to.
constexpr PageString Tagged(std::string_view key, Page page) {
  return {key, page, StringForm::kTagged};
}
// Makes a row whose value is a message with fills. The count must agree with the fills given,
// because InTextValue uses that many and ignores the rest: a row with two fills that leaves the
// count at 1 would lose the second. The default of 1 suits rows with a single address.
constexpr PageString Text(std::string_view key,
                          Page page,
                          MessageId message,
                          Replacement first,
                          Replacement second = {},
                          Replacement third = {},
                          int count = 1) {
  return {key, page, StringForm::kInText, message, {first, second, third}, count};
}
// The tracking-protection messages share three fills in this order: the help centre's address, the
// link's label and the note that it opens in a new tab. The order has to match the placeholders in
// the message.
constexpr PageString TrackingProtectionText(std::string_view key, MessageId message) {
  return Text(key, Page::kHelpCenter, message, kPlainFill,
              {Fill::kMessage, IDS_SETTINGS_TRACKING_PROTECTION_LINK_LABEL},
              {Fill::kMessage, IDS_SETTINGS_OPENS_IN_NEW_TAB}, 3);
}

// In the order in which the page adds them: the general set, then the synchronisation set-up and
// the ad-privacy groups, then the rest of the general set.
constexpr PageString kSettingsPageStrings[] = {
    Plain("aboutObsoleteSystemURL", Page::kHelpCenter),
    Plain("addressesAndPaymentMethodsLearnMoreURL", Page::kHelpCenter),
    Text("signedOutUserLabel", Page::kHelpCenter, IDS_SETTINGS_SIGNED_OUT_USER_LABEL, kPlainFill),
    Plain("trustedVaultOptInUrl", Page::kPasswordManager),
    Plain("trustedVaultLearnMoreUrl", Page::kHelpCenter),
    Text("clearGoogleSearchHistoryGoogleDse",
         Page::kActivity,
         IDS_SETTINGS_CLEAR_SEARCH_HISTORY_ACCOUNT_ENGINE,
         kPlainFill,
         kPlainFill,
         {},
         2),
    Text("clearGoogleSearchHistoryNonGoogleDse",
         Page::kActivity,
         IDS_SETTINGS_CLEAR_SEARCH_HISTORY_OTHER_ENGINE,
         kPlainFill),
    Text("tabDiscardingExceptionsAddDialogHelp",
         Page::kHelpCenter,
         IDS_SETTINGS_TAB_DISCARDING_EXCEPTIONS_ADD_DIALOG_HELP,
         kPlainFill),
    Plain("memorySaverLearnMoreUrl", Page::kHelpCenter),
    Plain("batterySaverLearnMoreUrl", Page::kHelpCenter),
    Plain("preloadingLearnMoreUrl", Page::kHelpCenter),
    Tagged("googleAccountUrl", Page::kAccountManagement),
    {"syncDisconnectManagedProfileExplanation",
     Page::kHomePage,
     StringForm::kInText,
     IDS_SETTINGS_SYNC_DISCONNECT_MANAGED_PROFILE_EXPLANATION,
     {{Fill::kLiteralFirst}, kLocalizedFill},
     2,
     &features::kManagedProfileSignoutExplanationUpdate,
     IDS_SETTINGS_SYNC_DISCONNECT_MANAGED_PROFILE_EXPLANATION_UPDATED},
    Plain("activityControlsUrl", Page::kAccountManagement),
    Plain("activityControlsUrlInPrivacyGuide", Page::kAccountManagement),
    Plain("linkedServicesUrl", Page::kAccountManagement),
    Localized("syncDashboardUrl", Page::kHomePage),
    Text("passphraseResetHintEncryption",
         Page::kHomePage,
         IDS_SETTINGS_PASSPHRASE_RESET_HINT_ENCRYPTION,
         kLocalizedFill),
    Text("passphraseRecover", Page::kHomePage, IDS_SETTINGS_PASSPHRASE_RECOVER, kLocalizedFill),
    Text("passphraseExplanationText",
         Page::kHomePage,
         IDS_SETTINGS_PASSPHRASE_EXPLANATION_TEXT,
         kLocalizedFill),
    Text("encryptWithSyncPassphraseLabel",
         Page::kHelpCenter,
         IDS_SETTINGS_ENCRYPT_WITH_SYNC_PASSPHRASE_LABEL,
         kPlainFill),
    Plain("syncErrorsHelpUrl", Page::kHelpCenter),
    Localized("adPrivacyLearnMoreURL", Page::kHelpCenter),
    TrackingProtectionText("trackingProtectionDefaultDescription",
                           IDS_SETTINGS_TRACKING_PROTECTION_DEFAULT_DESCRIPTION),
    TrackingProtectionText("trackingProtectionAdditionalProtectionsDescription",
                           IDS_SETTINGS_TRACKING_PROTECTION_ADDITIONAL_PROTECTIONS_DESCRIPTION),
    Text("topicsPageLearnMoreBullet3",
         Page::kHelpCenter,
         IDS_SETTINGS_TOPICS_PAGE_LEARN_MORE_BULLET_3,
         kLocalizedFill),
    Text("fledgePageLearnMoreBullet3",
         Page::kHelpCenter,
         IDS_SETTINGS_FLEDGE_PAGE_LEARN_MORE_BULLET_3,
         kLocalizedFill),
    Plain("cookiesSettingsHelpCenterURL", Page::kHelpCenter),
    Plain("trackingProtectionHelpCenterURL", Page::kHelpCenter),
    Plain("safeBrowsingHelpCenterURL", Page::kHelpCenter),
    Plain("syncAndGoogleServicesLearnMoreURL", Page::kHelpCenter),
    Plain("doNotTrackLearnMoreURL", Page::kHelpCenter),
    Plain("exceptionsLearnMoreURL", Page::kHelpCenter),
    Plain("enhancedProtectionHelpCenterURL", Page::kHelpCenter),
    Plain("chromeRootStoreHelpCenterURL", Page::kHelpCenter),
    Localized("bluetoothAdapterOffHelpURL", Page::kHelpCenter),
    Localized("chooserHidOverviewUrl", Page::kHelpCenter),
    Localized("chooserSerialOverviewUrl", Page::kHelpCenter),
    Localized("chooserUsbOverviewURL", Page::kHelpCenter),
    Text("safetyHubUserEduDataSubheader",
         Page::kHomePage,
         IDS_SETTINGS_SAFETY_HUB_USER_EDU_DATA_SUBHEADER,
         kPlainFill),
    Text("safetyHubUserEduIncognitoSubheader",
         Page::kHelpCenter,
         IDS_SETTINGS_SAFETY_HUB_USER_EDU_INCOGNITO_SUBHEADER,
         kPlainFill),
    Text("safetyHubUserEduSafeBrowsingSubheader",
         Page::kHelpCenter,
         IDS_SETTINGS_SAFETY_HUB_USER_EDU_SAFE_BROWSING_SUBHEADER,
         kPlainFill),
    Plain("resetPageLearnMoreUrl", Page::kHelpCenter),
    Plain("resetProfileBannerLearnMoreUrl", Page::kHelpCenter),
    Text("searchNoResultsHelp", Page::kHelpCenter, IDS_SETTINGS_SEARCH_NO_RESULTS_HELP, kPlainFill),
    Plain("searchExplanationLearnMoreURL", Page::kHelpCenter),
    TrackingProtectionText("trackingProtectionBulletTwoDescription",
                           IDS_SETTINGS_TRACKING_PROTECTION_BULLET_TWO_DESCRIPTION),
    Plain("trackingProtectionThirdPartyCookiesLearnMoreUrl", Page::kHelpCenter),
    Plain("ipProtectionLearnMoreUrl", Page::kHelpCenter),
};

// Some keys, such as "trustedVaultOptInUrl", are in the settings table too. The tables belong to
// different hosts, so both rows are needed: a page receives the rows listed under its own host.
constexpr PageString kPasswordManagerPageStrings[] = {
    Text("passwordsSectionDescription",
         Page::kHelpCenter,
         IDS_PASSWORD_MANAGER_SECTION_DESCRIPTION,
         kPlainFill),
    Text("sharePasswordNotFamilyMember",
         Page::kAccountManagement,
         IDS_PASSWORD_MANAGER_SHARE_NOT_FAMILY_MEMBER,
         kPlainFill),
    Text("sharePasswordNoOtherFamilyMembers",
         Page::kAccountManagement,
         IDS_PASSWORD_MANAGER_SHARE_NO_OTHER_FAMILY_MEMBERS,
         kPlainFill),
    Plain("familyGroupViewURL", Page::kAccountManagement),
    Plain("passwordSharingLearnMoreURL", Page::kHelpCenter),
    Plain("passwordSharingTroubleshootURL", Page::kHelpCenter),
    Plain("passwordManagerLearnMoreURL", Page::kHelpCenter),
    Plain("trustedVaultOptInUrl", Page::kPasswordManager),
    Plain("trustedVaultLearnMoreUrl", Page::kHelpCenter),
    Plain("importPasswordsHelpURL", Page::kHelpCenter),
};

// Mixes both address forms: the first row depends on the application locale, the second does not.
constexpr PageString kExtensionsPageStrings[] = {
    Localized("suspiciousInstallHelpUrl", Page::kHelpCenter),
    Plain("enhancedSafeBrowsingWarningHelpUrl", Page::kHelpCenter),
};

constexpr PageString kDownloadsPageStrings[] = {
    Localized("blockedLearnMoreUrl", Page::kHelpCenter),
};

constexpr PageString kAccessCodeCastPageStrings[] = {
    Plain("learnMoreUrl", Page::kHelpCenter),
};

// Ties each table to the host of the page that reads it. A new table takes effect once it has an
// entry here, since AddProductPageStrings and WebUIPageStrings both go through this list. The
// entries refer to the arrays above, which live as long as the program.
constexpr PageStrings kWebUIPageStrings[] = {
    {chrome::kChromeUISettingsHost, kSettingsPageStrings},
    {chrome::kChromeUIPasswordManagerHost, kPasswordManagerPageStrings},
    {chrome::kChromeUIExtensionsHost, kExtensionsPageStrings},
    {chrome::kChromeUIDownloadsHost, kDownloadsPageStrings},
    {chrome::kChromeUIAccessCodeCastHost, kAccessCodeCastPageStrings},
};

// Produces the text for one placeholder. The page and the locale are passed in because a
// replacement stores just the kind of fill and, for kMessage, the id of the message.
std::u16string FillText(const Replacement& replacement,
                        ProductWebPage page,
                        std::string_view application_locale) {
  switch (replacement.fill) {
    case Fill::kPlainAddress:
      return PlainAddress16(page);
    case Fill::kLocalizedAddress:
      return base::UTF8ToUTF16(LocalizedAddress(page, application_locale).spec());
    case Fill::kLiteralFirst:
      // The fill is itself the two characters "$1". The row
      // "syncDisconnectManagedProfileExplanation" gives it first and the localized address second,
      // so the first position receives a placeholder text instead of a value.
      return u"$1";
    case Fill::kMessage:
      // This message is taken as it stands, without replacements of its own.
      return GetStringUTF16(replacement.message);
  }
  // The switch names its cases without a default, so this line is reached for a value outside them
  // and yields an empty text.
  return {};
}

// Resolves an in-text row in two steps: it picks the message, then computes the fills and hands
// over as many as the row counts. The fills do not depend on which message was picked, so a row's
// alternate message has to use the same placeholders in the same order.
std::u16string InTextValue(const PageString& row, std::string_view application_locale) {
  const MessageId message =
      row.alternate_feature && base::FeatureList::IsEnabled(*row.alternate_feature)
          ? row.alternate_message
          : row.message;
  // Room for three fills, the number Text accepts. A row's count must not exceed it, or the loop
  // below would write past the array.
  std::u16string fills[3];
  for (int i = 0; i < row.replacement_count; ++i)
    fills[i] = FillText(row.replacements[i], row.page, application_locale);
  // The fills are passed as a braced list, whose length is fixed where it is written, so each
  // count needs its own call. The default branch serves rows with three fills, such as those of
  // TrackingProtectionText.
  switch (row.replacement_count) {
    case 1:
      return InText(message, {fills[0]});
    case 2:
      return InText(message, {fills[0], fills[1]});
    default:
      return InText(message, {fills[0], fills[1], fills[2]});
  }
}

// Turns a row into its value according to its form. The address forms use the row's page alone,
// while kInText leaves the work to InTextValue; the locale matters for kLocalized and for in-text
// rows with a localized fill.
std::u16string PageStringValue(const PageString& row, std::string_view application_locale) {
  switch (row.form) {
    case StringForm::kPlain:
      return PlainAddress16(row.page);
    case StringForm::kLocalized:
      return base::UTF8ToUTF16(LocalizedAddress(row.page, application_locale).spec());
    case StringForm::kTagged:
      // The tag is the settings page's source. In the tables above the form is used by
      // "googleAccountUrl", a row of that page, and a tagged row for another page would carry the
      // same source.
      return base::UTF8ToUTF16(TaggedAddress(row.page, kSettingsUtmSource).spec());
    case StringForm::kInText:
      return InTextValue(row, application_locale);
  }
  return {};
}

// Adds the rows in table order, so the order of a table is the order in which its source receives
// the keys.
void AddPageStrings(std::span<const PageString> rows, content::WebUIDataSourceImpl* source) {
  // Read once per call, so all rows of a page are built for the same locale.
  const std::string locale = GetApplicationLocale();
  for (const PageString& row : rows) {
    const std::u16string value = PageStringValue(row, locale);
    // In-text values go in as UTF-16, plain addresses as UTF-8. PageStringValue returns UTF-16 for
    // all forms, which is why an address is converted back here.
    if (row.form == StringForm::kInText)
      source->AddString16(row.key, value);
    else
      source->AddString(row.key, base::UTF16ToUTF8(value));
  }
}

}  // namespace

// Adds the rows of the table whose host equals the source's name. A source with another name
// matches nothing and is left unchanged, so the caller need not know which pages have tables.
void AddProductPageStrings(content::WebUIDataSourceImpl* source) {
  for (const PageStrings& page : kWebUIPageStrings) {
    if (page.host == source->GetSource())
      AddPageStrings(page.rows, source);
  }
}

// Gives a view of the constant table, not a copy. It stays valid for the life of the program and
// shows the rows before locale and features are applied.
std::span<const PageStrings> WebUIPageStrings() {
  return kWebUIPageStrings;
}

std::u16string BrowserManagementNotice(policy::ManagementState state) {
  // A starting value for a state outside the three cases below, which would otherwise leave the id
  // unset; such a state reads as not managed.
  MessageId notice = IDS_MANAGEMENT_NOT_MANAGED_NOTICE;
  switch (state) {
    case policy::ManagementState::kUnmanaged:
      notice = IDS_MANAGEMENT_NOT_MANAGED_NOTICE;
      break;
    case policy::ManagementState::kBrowserManaged:
      notice = IDS_MANAGEMENT_BROWSER_NOTICE;
      break;
    case policy::ManagementState::kProfileManaged:
      notice = IDS_MANAGEMENT_PROFILE_NOTICE;
      break;
  }
  // The address fills the first placeholder and the accessibility text the second. That text is
  // escaped so that a quote, "<" or "&" in a translation is not read as markup.
  return InText(
      notice, {PlainAddress16(ProductWebPage::kHelpCenter),
               base::EscapeForHTML(GetStringUTF16(IDS_MANAGEMENT_LEARN_MORE_ACCESSIBILITY_TEXT))});
}

// Chooses between a description without a link and one that carries the help centre's address.
std::u16string CookieControlsDescription(Profile* profile) {
  // Either the feature or the profile's preference is enough. The feature is asked first, so the
  // preference is read only while the feature is off.
  const bool tracking_protection =
      base::FeatureList::IsEnabled(features::kTrackingProtection3pcd) ||
      profile->GetPrefs()->GetBoolean(prefs::kTrackingProtection3pcdEnabled);
  // This message has no placeholder to fill here, so it is fetched directly instead of through
  // InText.
  if (!tracking_protection)
    return GetStringUTF16(IDS_NEW_TAB_OTR_COOKIE_CONTROLS_DESCRIPTION);
  return InText(IDS_NEW_TAB_OTR_COOKIE_CONTROLS_DESCRIPTION_WITH_LINK,
                {PlainAddress16(ProductWebPage::kHelpCenter)});
}

void AddIncognitoNewTabPageReplacements(Profile* profile,
                                        std::map<std::string, std::string>* replacements) {
  (*replacements)[kCookieControlsDescriptionKey] =
      base::UTF16ToUTF8(CookieControlsDescription(profile));
}

}  // namespace branding
