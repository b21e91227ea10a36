/*
 * Checks the address forms, the query escaping and the placeholder replacement as whole strings,
 * so parameter order and separators count too. Expected addresses are built from the configured
 * constants, which lets the tests follow a changed address as long as it keeps its form: scheme
 * and host without a trailing slash. Appending and escaping are also tested apart from the
 * product's addresses, on fixed example URLs and text.
 */
#include "branding/product_web_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "branding/product_identity.h"
#include "platform/l10n/l10n_util.h"

namespace branding {
namespace {

// Held as a std::string so that the sums below join text; two plain character pointers can't be
// added.
const std::string kHelp = kHelpCenterUrl;

TEST(ProductWebPagesTest, PlainKeepsTheSettingAndParsedAddsOnlyTheRootPath) {
  const struct {
    ProductWebPage page;
    const char* setting;
  } kCases[] = {
      {ProductWebPage::kHelpCenter, kHelpCenterUrl},
      {ProductWebPage::kAccountSignIn, kAccountSignInUrl},
      {ProductWebPage::kAccountManagement, kAccountManagementUrl},
      {ProductWebPage::kPasswordManager, kPasswordManagerUrl},
      {ProductWebPage::kActivity, kActivityUrl},
      {ProductWebPage::kHomePage, kHomePageUrl},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PlainAddress(c.page), c.setting);
    EXPECT_FALSE(PlainAddress(c.page).ends_with('/')) << c.setting;
    const GURL parsed = ParsedAddress(c.page);
    // Parsing adds the root path, which is why the expected addresses in the later tests have "/?"
    // before the first parameter.
    EXPECT_EQ(parsed.spec(), std::string(c.setting) + "/");
    EXPECT_FALSE(parsed.has_query()) << c.setting;
  }
}

TEST(ProductWebPagesTest, LocaleNbIsSentAsNoAndEveryOtherLocaleUnchanged) {
  // Only the exact text "nb" is translated. The region form "nb-NO", the upper-case "NB" and the
  // underscore in "pt_BR" all go out as they came.
  const struct {
    const char* locale;
    const char* hl;
  } kCases[] = {
      {"nb", "no"}, {"nb-NO", "nb-NO"}, {"en-US", "en-US"},
      {"no", "no"}, {"NB", "NB"},       {"pt_BR", "pt_BR"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(LocalizedAddress(ProductWebPage::kHelpCenter, c.locale).spec(),
              kHelp + "/?hl=" + c.hl)
        << c.locale;
    // The context has to follow the locale, as the whole address is compared and not each
    // parameter.
    EXPECT_EQ(LocalizedAddressWithContext(ProductWebPage::kHelpCenter, c.locale, "20").spec(),
              kHelp + "/?hl=" + c.hl + "&ctx=20")
        << c.locale;
  }
  EXPECT_EQ(TaggedAddress(ProductWebPage::kAccountManagement, kSettingsUtmSource).spec(),
            std::string(kAccountManagementUrl) + "/?utm_source=chrome-settings");
}

TEST(ProductWebPagesTest, QueryComponentsEscapeEverythingButTheUnreservedMarks) {
  // The first row holds the marks that stay, and the next ones the characters that must not.
  // Escaping works byte by byte, so the two-byte character in the fifth row gives two escapes, and
  // control bytes are escaped as well.
  const struct {
    const char* text;
    const char* escaped;
  } kCases[] = {
      {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
      {"a b", "a+b"},
      {"&=?/:@+%#", "%26%3D%3F%2F%3A%40%2B%25%23"},
      {"$,;[]\"<>\\^`{|}", "%24%2C%3B%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\xc3\xa9\x01\x7f", "%C3%A9%01%7F"},
      {"", ""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(EscapeQueryComponent(c.text), c.escaped) << c.text;
}

TEST(ProductWebPagesTest, AppendedParametersFollowTheExistingQuery) {
  // The name is escaped like the value: its space becomes "+", while the "&" in the value becomes
  // "%26" and so doesn't start a new parameter.
  EXPECT_EQ(AppendQueryParameter(GURL("https://h.example/p"), "a b", "c&d").spec(),
            "https://h.example/p?a+b=c%26d");
  EXPECT_EQ(AppendQueryParameter(GURL("https://h.example/?x=1"), "y", "(2)").spec(),
            "https://h.example/?x=1&y=(2)");
  // An empty query gets no leading "&".
  EXPECT_EQ(AppendQueryParameter(GURL("https://h.example/?"), "y", "2").spec(),
            "https://h.example/?y=2");
  // The new query goes before the fragment, and the four marks in the value stay unescaped.
  EXPECT_EQ(AppendQueryParameter(GURL("https://h.example/#top"), "y", "'*!~").spec(),
            "https://h.example/?y='*!~#top");
  EXPECT_TRUE(AppendQueryParameter(GURL("not a url"), "y", "2").is_empty());
}

TEST(ProductWebPagesTest, AccountChooserCarriesTheEscapedManagementAddress) {
  const std::string management =
      std::string(kAccountManagementUrl) + "/?utm_source=chrome-profile-chooser";
  std::string escaped_management;
  // The expectation is escaped by hand, not with EscapeQueryComponent, so an error there can't
  // hide itself. The four cases suffice while the configured address has no other character that
  // needs escaping.
  for (char c : management) {
    switch (c) {
      case ':':
        escaped_management += "%3A";
        break;
      case '/':
        escaped_management += "%2F";
        break;
      case '?':
        escaped_management += "%3F";
        break;
      case '=':
        escaped_management += "%3D";
        break;
      default:
        escaped_management += c;
    }
  }
  // The second address holds "+", "&" and "=", which would change the query's meaning if sent raw.
  // The last row shows that Email stays present with an empty value.
  const struct {
    const char* email;
    const char* escaped_email;
  } kCases[] = {
      {"ada@example.com", "ada%40example.com"},
      {"a+b&c=d@example.com", "a%2Bb%26c%3Dd%40example.com"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AccountChooserAddress(c.email).spec(), std::string(kAccountSignInUrl) +
                                                         "/?Email=" + c.escaped_email +
                                                         "&continue=" + escaped_management)
        << c.email;
  }
}

TEST(ProductWebPagesTest, PlaceholdersAreReplacedInOnePass) {
  // In the third row the values are themselves "$2" and "$1". A second pass over the result would
  // replace them again, so the expected text proves that inserted values aren't scanned.
  const struct {
    const char16_t* message;
    std::initializer_list<std::u16string_view> values;
    const char16_t* result;
  } kCases[] = {
      {u"<a href=\"$1\">$2</a>", {u"https://x", u"X"}, u"<a href=\"https://x\">X</a>"},
      {u"$1 and $1", {u"a"}, u"a and a"},
      // A value that brings in a placeholder keeps it.
      {u"$2 manages $1", {u"$2", u"$1"}, u"$1 manages $2"},
      {u"$3$2$1", {u"c", u"b", u"a"}, u"abc"},
      // Placeholders without a value, and other dollar signs, stay.
      {u"$1 $2 $4 $$ $", {u"a"}, u"a $2 $4 $$ $"},
      {u"", {u"a"}, u""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ReplacePlaceholders(c.message, c.values), c.result);
}

TEST(ProductWebPagesTest, InTextFillsTheActiveLocalesMessage) {
  // The locale's message has to put the placeholder inside a quoted href, or the search below
  // finds nothing.
  const std::u16string text = InText(l10n_util::IDS_SETTINGS_SEARCH_NO_RESULTS_HELP,
                                     {PlainAddress16(ProductWebPage::kHelpCenter)});
  EXPECT_NE(text.find(u"href=\"" + PlainAddress16(ProductWebPage::kHelpCenter) + u"\""),
            std::u16string::npos);
  // A "$1" left over would mean that the message was returned without its value.
  EXPECT_EQ(text.find(u"$1"), std::u16string::npos);
}

}  // namespace
}  // namespace branding
