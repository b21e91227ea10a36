/*
 * Puts the help center's address into localized messages. Safety-check texts are looked up by row
 * and state and carry the plain address, while the managed-account disclaimer carries the address
 * for the application's locale and has one message with a domain and one without.
 */
#include "branding/page_link_texts.h"

#include "branding/product_web_pages.h"
#include "platform/base/escape.h"
#include "platform/base/utf_string_conversions.h"

namespace branding {
namespace {

struct SafetyCheckText {
  SafetyCheckRow row;
  int state;
  l10n_util::MessageId message;
};

// A state number has meaning only together with its row: 4 has a text for updates but none for
// safe browsing.
constexpr SafetyCheckText kSafetyCheckTexts[] = {
    {SafetyCheckRow::kSafeBrowsing, kSafeBrowsingDisabledByAdminState,
     l10n_util::IDS_SETTINGS_SAFETY_CHECK_SAFE_BROWSING_DISABLED_BY_ADMIN},
    {SafetyCheckRow::kUpdates, kUpdatesDisabledByAdminState,
     l10n_util::IDS_SETTINGS_SAFETY_CHECK_UPDATES_DISABLED_BY_ADMIN},
    {SafetyCheckRow::kUpdates, kUpdatesFailedState,
     l10n_util::IDS_SETTINGS_SAFETY_CHECK_UPDATES_FAILED},
};

}  // namespace

std::optional<std::u16string> SafetyCheckStatusText(SafetyCheckRow row, int state) {
  for (const SafetyCheckText& text : kSafetyCheckTexts) {
    if (text.row == row && text.state == state)
      return InText(text.message, {PlainAddress16(ProductWebPage::kHelpCenter)});
  }
  return std::nullopt;
}

std::u16string ManagedDisclaimerText(std::u16string_view managing_domain,
                                     std::string_view application_locale) {
  const std::u16string learn_more =
      base::UTF8ToUTF16(LocalizedAddress(ProductWebPage::kHelpCenter, application_locale).spec());
  // The arguments are positional: the link is the first one in this message but the second in the
  // message with a domain.
  if (managing_domain.empty())
    return InText(l10n_util::IDS_SIGNIN_INTERCEPT_MANAGED_DISCLAIMER, {learn_more});
  return InText(l10n_util::IDS_SIGNIN_INTERCEPT_MANAGED_DISCLAIMER_WITH_DOMAIN,
                {base::EscapeForHTML(managing_domain), learn_more});
}

}  // namespace branding
