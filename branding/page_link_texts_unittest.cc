/*
 * Checks that the safety-check texts and the managed-account disclaimer link to the help center,
 * and that a managing domain cannot add markup. The links are found by searching the finished
 * text, so the wording of the messages can change freely around them.
 */
#include "branding/page_link_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "branding/product_identity.h"
#include "platform/base/utf_string_conversions.h"

namespace branding {
namespace {

const std::u16string kHelp = base::UTF8ToUTF16(kHelpCenterUrl);

// Includes the closing quote, so the address must match to its end: the plain help center does not
// match a link ending in "/?hl=no".
bool LinksTo(const std::u16string& text, const std::u16string& address) {
  return text.find(u"href=\"" + address + u"\"") != std::u16string::npos;
}

TEST(PageLinkTextsTest, SafetyCheckStatesWithTheHelpCenterAsPlainText) {
  // The false rows include numbers that are valid for the other row, such as 4 for safe browsing,
  // so both keys must be compared.
  const struct {
    SafetyCheckRow row;
    int state;
    bool carries_help_center;
  } kCases[] = {
      {SafetyCheckRow::kSafeBrowsing, 3, true},  {SafetyCheckRow::kUpdates, 4, true},
      {SafetyCheckRow::kUpdates, 6, true},       {SafetyCheckRow::kSafeBrowsing, 4, false},
      {SafetyCheckRow::kSafeBrowsing, 6, false}, {SafetyCheckRow::kUpdates, 3, false},
      {SafetyCheckRow::kUpdates, 0, false},
  };
  for (const auto& c : kCases) {
    const std::optional<std::u16string> text = SafetyCheckStatusText(c.row, c.state);
    ASSERT_EQ(text.has_value(), c.carries_help_center) << c.state;
    if (text) {
      EXPECT_TRUE(LinksTo(*text, kHelp)) << c.state;
      // A remaining "$1" would mean the address was never filled in.
      EXPECT_EQ(text->find(u"$1"), std::u16string::npos) << c.state;
    }
  }
  // Both states carry the same link, so a difference shows that they use different messages.
  EXPECT_NE(SafetyCheckStatusText(SafetyCheckRow::kUpdates, 4),
            SafetyCheckStatusText(SafetyCheckRow::kUpdates, 6));
}

TEST(PageLinkTextsTest, ManagedDisclaimerEscapesTheDomainAndLinksTheLocalizedHelpCenter) {
  // The application locale "nb" appears in the address as "no".
  const std::u16string learn_more = kHelp + u"/?hl=no";
  const std::u16string plain = ManagedDisclaimerText(u"", "nb");
  EXPECT_TRUE(LinksTo(plain, learn_more)) << base::UTF16ToUTF8(plain);

  const std::u16string named = ManagedDisclaimerText(u"corp.example", "nb");
  EXPECT_TRUE(named.starts_with(u"corp.example ")) << base::UTF16ToUTF8(named);
  EXPECT_TRUE(LinksTo(named, learn_more));

  // A domain that carries markup, or a placeholder, reaches the bubble as text.
  const std::u16string hostile = ManagedDisclaimerText(u"<img src=x onerror=alert(1)>$2", "en-US");
  // The brackets are escaped, and the "$2" that came with the domain stays as typed instead of
  // being replaced by the link.
  EXPECT_TRUE(hostile.starts_with(u"&lt;img src=x onerror=alert(1)&gt;$2 "))
      << base::UTF16ToUTF8(hostile);
  EXPECT_EQ(hostile.find(u"<img"), std::u16string::npos);
  // The genuine link is still filled in, here with "en-US" unchanged.
  EXPECT_TRUE(LinksTo(hostile, kHelp + u"/?hl=en-US"));
}

}  // namespace
}  // namespace branding
