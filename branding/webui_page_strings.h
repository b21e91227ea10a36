// The load-time strings of the WebUI pages whose values are, or contain, one of the product's web
// pages, page by page; each is added when the page's controller builds its data source. Also the
// management page's notice and the incognito New Tab page's cookie-controls text.
#ifndef BRANDING_WEBUI_PAGE_STRINGS_H_
#define BRANDING_WEBUI_PAGE_STRINGS_H_

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "branding/product_web_pages.h"
#include "platform/base/feature_list.h"
#include "platform/browser/management_state.h"
#include "platform/browser/profile.h"
#include "platform/content/web_ui_data_source.h"
#include "platform/l10n/message_ids.h"

namespace branding {

enum class StringForm {
  kPlain,      // the configured address
  kLocalized,  // parsed, with `hl`
  kTagged,     // parsed, with `utm_source` "chrome-settings"
  kInText,     // the key's localized message with its placeholders filled
};

// What goes into one placeholder of an in-text value.
enum class Fill {
  kPlainAddress,      // the row's page, plain
  kLocalizedAddress,  // the row's page, localized
  kLiteralFirst,      // the text "$1", which the page fills itself
  kMessage,           // another localized message
};

struct Replacement {
  Fill fill;
  l10n_util::MessageId message = {};
};

struct PageString {
  std::string_view key;
  ProductWebPage page;
  StringForm form;
  // kInText only: the message and what fills $1, $2 and $3 in turn.
  l10n_util::MessageId message = {};
  Replacement replacements[3] = {};
  int replacement_count = 0;
  // When set and enabled, this message is used instead.
  const base::Feature* alternate_feature = nullptr;
  l10n_util::MessageId alternate_message = {};
};

// The rows of one page, by the host of its data source.
struct PageStrings {
  std::string_view host;
  std::span<const PageString> rows;
};

// The settings, password manager, extensions, downloads and access-code casting pages.
std::span<const PageStrings> WebUIPageStrings();

// The data-source filler of every page of WebUIPageStrings: adds the rows of the page whose host
// the source serves in order, in the application locale, with AddString for the address forms and
// AddString16 for in-text values; nothing for another source.
void AddProductPageStrings(content::WebUIDataSourceImpl* source);

// The management page's handler reply to "getContextualManagedData" holds this entry: the notice
// of the management state with the plain help center in $1 and, HTML-escaped, the link's
// accessible text in $2.
inline constexpr char kBrowserManagementNoticeKey[] = "browserManagementNotice";
std::u16string BrowserManagementNotice(policy::ManagementState state);

// The incognito New Tab page's template value: with the tracking-protection mode on (its feature
// or the profile's preference), the message with the plain help center in $1; otherwise the
// message without a link.
inline constexpr char kCookieControlsDescriptionKey[] = "cookieControlsDescription";
std::u16string CookieControlsDescription(Profile* profile);
void AddIncognitoNewTabPageReplacements(Profile* profile,
                                        std::map<std::string, std::string>* replacements);

}  // namespace branding

#endif  // BRANDING_WEBUI_PAGE_STRINGS_H_
