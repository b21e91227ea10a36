/*
 * Keeps the process-wide application locale behind a mutex and hands out message texts from an
 * English table. The table returns pointers to literals, which GetStringUTF16 copies into a string
 * with the $n placeholders still in it. Filling them is up to the caller, who must follow each
 * message's own numbering. The scoped class for tests goes through the same public getter and
 * setter as other callers.
 */
#include "platform/l10n/l10n_util.h"

#include <mutex>

namespace l10n_util {
namespace {

// `lock` guards `locale`; both accessors below hold it for their whole access.
struct LocaleState {
  std::mutex lock;
  std::string locale = "en-US";
};

// Allocated once and never deleted, so the locale stays usable while other static objects are
// being destroyed at exit.
LocaleState& GetLocaleState() {
  static LocaleState* state = new LocaleState;
  return *state;
}

// The English pack. Links go in as $n inside href, so each message keeps the placeholders that its
// users fill.
const char16_t* EnglishText(MessageId id) {
  switch (id) {
    case IDS_SETTINGS_SIGNED_OUT_USER_LABEL:
      return u"Sign in to keep your bookmarks and settings on every device. <a href=\"$1\" "
             u"target=\"_blank\">Learn more</a>";
    // Two values: $1 is the link's address and $2 its visible text.
    case IDS_SETTINGS_CLEAR_SEARCH_HISTORY_ACCOUNT_ENGINE:
      return u"Search history and other activity may be saved in your account. You can delete "
             u"it at <a href=\"$1\" target=\"_blank\">$2</a>.";
    case IDS_SETTINGS_CLEAR_SEARCH_HISTORY_OTHER_ENGINE:
      return u"Other activity may be saved in your account. You can delete it any time on your "
             u"<a href=\"$1\" target=\"_blank\">activity page</a>.";
    case IDS_SETTINGS_TAB_DISCARDING_EXCEPTIONS_ADD_DIALOG_HELP:
      return u"Sites you add stay active. <a href=\"$1\" target=\"_blank\">How to enter a "
             u"site</a>";
    // The address is $2 here, because $1 is the manager named in the sentence. Passing the address
    // first, as for the single-link messages, would print it as text and break the link.
    case IDS_SETTINGS_SYNC_DISCONNECT_MANAGED_PROFILE_EXPLANATION:
      return u"Your account is managed by $1. Signing out removes its data from this device. "
             u"<a href=\"$2\" target=\"_blank\">Learn more</a>";
    // Same numbering as the message above, so the same two values fit either one.
    case IDS_SETTINGS_SYNC_DISCONNECT_MANAGED_PROFILE_EXPLANATION_UPDATED:
      return u"$1 manages this profile. Its bookmarks, history and passwords are removed from "
             u"this device when you sign out. <a href=\"$2\" target=\"_blank\">Learn more</a>";
    case IDS_SETTINGS_PASSPHRASE_RESET_HINT_ENCRYPTION:
      return u"To change the passphrase, <a href=\"$1\" target=\"_blank\">reset sync</a>.";
    case IDS_SETTINGS_PASSPHRASE_RECOVER:
      return u"Forgot your passphrase? <a href=\"$1\" target=\"_blank\">Reset sync</a>.";
    case IDS_SETTINGS_PASSPHRASE_EXPLANATION_TEXT:
      return u"Your data is encrypted with your sync passphrase. <a href=\"$1\" "
             u"target=\"_blank\">Manage synced data</a>";
    case IDS_SETTINGS_ENCRYPT_WITH_SYNC_PASSPHRASE_LABEL:
      return u"Encrypt synced data with your own <a href=\"$1\" target=\"_blank\">sync "
             u"passphrase</a>.";
    // $1 is the address, $2 the aria-label and $3 the aria-description. All three land inside
    // double-quoted attributes, so a value with a bare double quote would end its attribute early.
    case IDS_SETTINGS_TRACKING_PROTECTION_DEFAULT_DESCRIPTION:
      return u"Sites can use cookies to improve your browsing. <a href=\"$1\" target=\"_blank\" "
             u"aria-label=\"$2\" aria-description=\"$3\">Learn more</a>";
    // Takes its three values in the same order as the default description above.
    case IDS_SETTINGS_TRACKING_PROTECTION_ADDITIONAL_PROTECTIONS_DESCRIPTION:
      return u"Further protections apply in every window. <a href=\"$1\" target=\"_blank\" "
             u"aria-label=\"$2\" aria-description=\"$3\">Learn more</a>";
    case IDS_SETTINGS_TRACKING_PROTECTION_BULLET_TWO_DESCRIPTION:
      return u"Some sites may not work as expected. <a href=\"$1\" target=\"_blank\" "
             u"aria-label=\"$2\" aria-description=\"$3\">Learn more</a>";
    // Plain text without markup or double quotes, so it can be placed inside an attribute such as
    // aria-label.
    case IDS_SETTINGS_TRACKING_PROTECTION_LINK_LABEL:
      return u"Learn more about tracking protection";
    // Also free of markup and quotes, and so usable as an attribute value.
    case IDS_SETTINGS_OPENS_IN_NEW_TAB:
      return u"Opens in a new tab";
    case IDS_SETTINGS_TOPICS_PAGE_LEARN_MORE_BULLET_3:
      return u"You can block topics you don't want shared. <a href=\"$1\" "
             u"target=\"_blank\">Learn more</a>";
    case IDS_SETTINGS_FLEDGE_PAGE_LEARN_MORE_BULLET_3:
      return u"Sites you visit can suggest ads. <a href=\"$1\" target=\"_blank\">Learn more</a>";
    case IDS_SETTINGS_SAFETY_HUB_USER_EDU_DATA_SUBHEADER:
      return u"Your data stays under your control. <a href=\"$1\" target=\"_blank\">See "
             u"how</a>";
    case IDS_SETTINGS_SAFETY_HUB_USER_EDU_INCOGNITO_SUBHEADER:
      return u"Browse privately in an incognito window. <a href=\"$1\" target=\"_blank\">Learn "
             u"more</a>";
    case IDS_SETTINGS_SAFETY_HUB_USER_EDU_SAFE_BROWSING_SUBHEADER:
      return u"Safe Browsing warns you about dangerous sites. <a href=\"$1\" "
             u"target=\"_blank\">Learn more</a>";
    case IDS_SETTINGS_SEARCH_NO_RESULTS_HELP:
      return u"No matching settings. <a href=\"$1\" target=\"_blank\">Search the help "
             u"center</a>";
    // The link wraps a word in mid-sentence, so a translation has to move the whole anchor along
    // with that word.
    case IDS_SETTINGS_SAFETY_CHECK_SAFE_BROWSING_DISABLED_BY_ADMIN:
      return u"Your <a href=\"$1\" target=\"_blank\">administrator</a> has turned off Safe "
             u"Browsing";
    case IDS_SETTINGS_SAFETY_CHECK_UPDATES_DISABLED_BY_ADMIN:
      return u"Updates are managed by your <a href=\"$1\" target=\"_blank\">administrator</a>";
    case IDS_SETTINGS_SAFETY_CHECK_UPDATES_FAILED:
      return u"The browser couldn't check for updates. <a href=\"$1\" target=\"_blank\">Try "
             u"these steps</a>";
    case IDS_PASSWORD_MANAGER_SECTION_DESCRIPTION:
      return u"Create, save and manage your passwords. <a href=\"$1\" target=\"_blank\">Learn "
             u"more</a>";
    case IDS_PASSWORD_MANAGER_SHARE_NOT_FAMILY_MEMBER:
      return u"Only members of your <a href=\"$1\" target=\"_blank\">family group</a> can "
             u"receive passwords.";
    case IDS_PASSWORD_MANAGER_SHARE_NO_OTHER_FAMILY_MEMBERS:
      return u"Add members to your <a href=\"$1\" target=\"_blank\">family group</a> to share "
             u"passwords.";
    // $2 is the aria-label, which assistive technology announces in place of the bare "Learn
    // more".
    case IDS_MANAGEMENT_NOT_MANAGED_NOTICE:
      return u"This browser is not managed. <a href=\"$1\" target=\"_blank\" "
             u"aria-label=\"$2\">Learn more</a>";
    case IDS_MANAGEMENT_BROWSER_NOTICE:
      return u"Your organization manages this browser. <a href=\"$1\" target=\"_blank\" "
             u"aria-label=\"$2\">Learn more</a>";
    case IDS_MANAGEMENT_PROFILE_NOTICE:
      return u"Your organization manages this profile. <a href=\"$1\" target=\"_blank\" "
             u"aria-label=\"$2\">Learn more</a>";
    // Has no placeholders or quotes, so it fits an aria-label unchanged.
    case IDS_MANAGEMENT_LEARN_MORE_ACCESSIBILITY_TEXT:
      return u"Learn more about browser management";
    case IDS_NEW_TAB_OTR_COOKIE_CONTROLS_DESCRIPTION_WITH_LINK:
      return u"Sites can't use third-party cookies to track you here. <a href=\"$1\" "
             u"target=\"_blank\">Learn more</a>";
    // Unlike the text with a link above, this one has no placeholder, so there is nothing to fill.
    case IDS_NEW_TAB_OTR_COOKIE_CONTROLS_DESCRIPTION:
      return u"When on, sites can't use cookies that track you across the web.";
    // $1 is the managing domain and $2 the address.
    case IDS_SIGNIN_INTERCEPT_MANAGED_DISCLAIMER_WITH_DOMAIN:
      return u"$1 manages this profile and can see its data. <a href=\"$2\" "
             u"target=\"_blank\">Learn more</a>";
    // Without the domain the address moves up to $1, so a caller that switches between the two
    // messages must also change its list of values.
    case IDS_SIGNIN_INTERCEPT_MANAGED_DISCLAIMER:
      return u"Your organization manages this profile and can see its data. <a href=\"$1\" "
             u"target=\"_blank\">Learn more</a>";
    // $1 is the subject of the sentence; there is no markup in this message.
    case IDS_PROMOTE_AUTHENTICATION_PROMPT:
      return u"$1 wants to set up automatic updates for all users of this computer.";
  }
  // Reached for an id without a case. It is an empty string and not null, because GetStringUTF16
  // builds a std::u16string from the pointer and null is not allowed there.
  return u"";
}

}  // namespace

std::string GetApplicationLocale() {
  LocaleState& state = GetLocaleState();
  std::lock_guard<std::mutex> hold(state.lock);
  // The copy is made while the lock is held, so the caller never holds a reference to the guarded
  // string.
  return state.locale;
}

void SetApplicationLocale(std::string_view locale) {
  LocaleState& state = GetLocaleState();
  std::lock_guard<std::mutex> hold(state.lock);
  // Copies the characters, so the caller's buffer need not outlive the call.
  state.locale = std::string(locale);
}

std::u16string GetStringUTF16(MessageId id) {
  return EnglishText(id);
}

// The old locale is saved in the initializer list, before the body replaces it. Scopes must end in
// reverse order: starting from "en-US", an outer "fr" and an inner "de" go back to "fr" and then
// to "en-US".
ScopedApplicationLocaleForTesting::ScopedApplicationLocaleForTesting(std::string_view locale)
    : previous_(GetApplicationLocale()) {
  SetApplicationLocale(locale);
}

ScopedApplicationLocaleForTesting::~ScopedApplicationLocaleForTesting() {
  // Restores the saved value whatever the locale is by now, so a change made by other code during
  // the scope is lost.
  SetApplicationLocale(previous_);
}

}  // namespace l10n_util
