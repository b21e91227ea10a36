/*
 * Turns a page kind into the address the browser shows or opens, adding query parameters where a
 * site expects them. PlainAddress is the one place that maps a kind to its configured text; the
 * other address functions start from it, mostly through ParsedAddress, and extend the result with
 * AppendQueryParameter. That function does the escaping, so callers pass raw values. Placeholder
 * replacement for localized messages is separate and does no escaping.
 */
#include "branding/product_web_pages.h"

#include "branding/product_identity.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/l10n/l10n_util.h"

namespace branding {
namespace {

constexpr char kLocaleParameter[] = "hl";
constexpr char kContextParameter[] = "ctx";
constexpr char kUtmSourceParameter[] = "utm_source";
constexpr char kEmailParameter[] = "Email";
constexpr char kContinueParameter[] = "continue";

// The ranges are spelled out for ASCII, so the result doesn't depend on the C locale, and bytes
// from 0x80 up are never kept.
bool KeptInQuery(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string_view PlainAddress(ProductWebPage page) {
  switch (page) {
    case ProductWebPage::kHelpCenter:
      return kHelpCenterUrl;
    case ProductWebPage::kAccountSignIn:
      return kAccountSignInUrl;
    case ProductWebPage::kAccountManagement:
      return kAccountManagementUrl;
    case ProductWebPage::kPasswordManager:
      return kPasswordManagerUrl;
    case ProductWebPage::kActivity:
      return kActivityUrl;
    case ProductWebPage::kHomePage:
      return kHomePageUrl;
  }
  // Reached for a value outside the enumeration. The empty address parses as an invalid URL, which
  // AppendQueryParameter turns into the empty URL.
  return {};
}

std::u16string PlainAddress16(ProductWebPage page) {
  return base::UTF8ToUTF16(PlainAddress(page));
}

GURL ParsedAddress(ProductWebPage page) {
  return GURL(PlainAddress(page));
}

std::string SiteLocale(std::string_view application_locale) {
  // The match is exact and case-sensitive: "nb-NO" and "NB" pass through unchanged.
  return application_locale == "nb" ? "no" : std::string(application_locale);
}

GURL LocalizedAddress(ProductWebPage page, std::string_view application_locale) {
  return AppendQueryParameter(ParsedAddress(page), kLocaleParameter,
                              SiteLocale(application_locale));
}

GURL LocalizedAddressWithContext(ProductWebPage page,
                                 std::string_view application_locale,
                                 std::string_view context) {
  return AppendQueryParameter(LocalizedAddress(page, application_locale), kContextParameter,
                              context);
}

GURL TaggedAddress(ProductWebPage page, std::string_view utm_source) {
  return AppendQueryParameter(ParsedAddress(page), kUtmSourceParameter, utm_source);
}

GURL AccountChooserAddress(std::string_view email) {
  const GURL management =
      TaggedAddress(ProductWebPage::kAccountManagement, kProfileChooserUtmSource);
  const GURL with_email =
      AppendQueryParameter(ParsedAddress(ProductWebPage::kAccountSignIn), kEmailParameter, email);
  // The management address is escaped as one value, so its "?utm_source=" becomes
  // "%3Futm_source%3D" and can't be read as a parameter of the sign-in address.
  return AppendQueryParameter(with_email, kContinueParameter, management.spec());
}

std::string EscapeQueryComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex. As
    // unsigned it gives 12 and 3, hence "%C3".
    const auto c = static_cast<unsigned char>(ch);
    // A literal "+" isn't kept but becomes "%2B", so it stays distinct from a space.
    if (c == ' ') {
      out += '+';
    } else if (KeptInQuery(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

GURL AppendQueryParameter(const GURL& url, std::string_view name, std::string_view value) {
  if (!url.is_valid())
    return GURL();
  // The existing query is carried over without being escaped again: "x=1" with y and "(2)" becomes
  // "x=1&y=(2)". Other parts, such as a fragment, stay in place.
  std::string query = url.query();
  if (!query.empty())
    query += '&';
  query += EscapeQueryComponent(name);
  query += '=';
  query += EscapeQueryComponent(value);
  GURL::Replacements replacements;
  replacements.SetQueryStr(query);
  return url.ReplaceComponents(replacements);
}

std::u16string ReplacePlaceholders(std::u16string_view message,
                                   std::initializer_list<std::u16string_view> values) {
  std::u16string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == u'$' && i + 1 < message.size() && message[i + 1] >= u'1' &&
        message[i + 1] <= u'3') {
      const size_t index = message[i + 1] - u'1';
      // With one value, "$2" has index 1 and fails this test; its "$" is copied below and its "2"
      // on the next turn.
      if (index < values.size()) {
        out += *(values.begin() + index);
        // Together with the loop's own step this skips both characters. One digit is read, so
        // "$10" gives the first value followed by "0".
        ++i;
        continue;
      }
    }
    out += message[i];
  }
  return out;
}

std::u16string InText(l10n_util::MessageId message,
                      std::initializer_list<std::u16string_view> values) {
  return ReplacePlaceholders(l10n_util::GetStringUTF16(message), values);
}

}  // namespace branding
