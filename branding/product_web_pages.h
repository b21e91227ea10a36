// The product's web sites by kind, and the forms in which the browser's places take their
// addresses: plain, parsed, localized, localized with context, tagged, inside a localized text,
// and the account chooser.
#ifndef BRANDING_PRODUCT_WEB_PAGES_H_
#define BRANDING_PRODUCT_WEB_PAGES_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/l10n/message_ids.h"
#include "platform/url/gurl.h"

namespace branding {

enum class ProductWebPage {
  kHelpCenter,
  kAccountSignIn,
  kAccountManagement,
  kPasswordManager,
  kActivity,
  kHomePage,
};

inline constexpr char kSettingsUtmSource[] = "chrome-settings";
inline constexpr char kProfileChooserUtmSource[] = "chrome-profile-chooser";

// The configured address character for character: scheme and host, no trailing slash.
std::string_view PlainAddress(ProductWebPage page);
std::u16string PlainAddress16(ProductWebPage page);

// The address parsed as a URL, so the root path "/" is present; nothing appended.
GURL ParsedAddress(ProductWebPage page);

// The locale as the product's sites take it: "nb" is sent as "no", every other locale unchanged.
std::string SiteLocale(std::string_view application_locale);

// The parsed address with `hl` set to SiteLocale(application_locale).
GURL LocalizedAddress(ProductWebPage page, std::string_view application_locale);
// The localized address with `ctx` appended after `hl`.
GURL LocalizedAddressWithContext(ProductWebPage page,
                                 std::string_view application_locale,
                                 std::string_view context);
// The parsed address with `utm_source` appended.
GURL TaggedAddress(ProductWebPage page, std::string_view utm_source);

// The account sign-in address with `Email` (empty without a signed-in account), then `continue`
// holding the whole management address tagged for the profile chooser.
GURL AccountChooserAddress(std::string_view email);

// A query component: a space becomes "+", ASCII letters, digits and - _ . ! ~ * ' ( ) stay, every
// other byte becomes %XX with upper-case hexadecimal digits.
std::string EscapeQueryComponent(std::string_view text);

// `url` with "name=value" (both escaped) after its query, joined by "&" when the query was not
// empty. An invalid URL gives the empty URL.
GURL AppendQueryParameter(const GURL& url, std::string_view name, std::string_view value);

// `message` with each $1, $2 or $3 replaced by the value of that number, in one pass: a "$n" that
// a value brings in stays as it is, and so does a "$n" without a value.
std::u16string ReplacePlaceholders(std::u16string_view message,
                                   std::initializer_list<std::u16string_view> values);

// The active locale's message with its placeholders replaced.
std::u16string InText(l10n_util::MessageId message,
                      std::initializer_list<std::u16string_view> values);

}  // namespace branding

#endif  // BRANDING_PRODUCT_WEB_PAGES_H_
