/*
 * Runs the scheme alias functions over tables of URLs and texts, with the velmora scheme
 * registered first. Each table mixes inputs that must change with near misses that must not, such
 * as a longer host, a related scheme or a different case. URL results are compared as canonical
 * specs, which is why an expected value may have a trailing slash that the input lacks.
 */
#include "branding/scheme_alias.h"

#include <gtest/gtest.h>

#include "platform/base/utf_string_conversions.h"
#include "platform/content/content_schemes.h"

namespace branding {
namespace {

class SchemeAliasTest : public testing::Test {
 protected:
  void SetUp() override { content::RegisterContentSchemes(&AddVelmoraSchemes); }
};

// The near misses cover one character too few, one too many, and seven bytes with one wrong. The
// byte 0xD6 without its top bit is 0x56, "V", so a comparison that dropped that bit would wrongly
// accept it. That literal is written in two pieces because the "e" after it would otherwise be
// read as another hex digit.
TEST_F(SchemeAliasTest, TypedSchemeAliasTest) {
  const struct {
    const char* scheme;
    bool alias;
  } kCases[] = {
      {"velmora", true},
      {"Velmora", true},
      {"VELMORA", true},
      {"vElMoRa", true},
      {"", false},
      {"velmor", false},
      {"velmoras", false},
      {"velmor4", false},
      {"velmor\xc3", false},
      {"\xd6"
       "elmora",
       false},
      {"chrome", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(IsVelmoraTypedScheme(c.scheme), c.alias) << c.scheme;
}

TEST_F(SchemeAliasTest, InternalPageRewrite) {
  const struct {
    const char* url;
    const char* rewritten;  // "" for the empty URL
  } kCases[] = {
      {"velmora://about", "chrome://chrome-urls/"},
      {"VELMORA://About/x?y#z", "chrome://chrome-urls/x?y#z"},
      {"velmora://sync", "chrome://sync-internals/"},
      {"chrome://about/", "chrome://chrome-urls/"},
      {"chrome://sync/", "chrome://sync-internals/"},
      {"velmora://settings/privacy", "chrome://settings/privacy"},
      {"velmora://about.x/", "chrome://about.x/"},
      {"velmora://syncs/", "chrome://syncs/"},
      // Other schemes keep their hosts.
      {"https://about/", "https://about/"},
      {"chrome-extension://sync/", "chrome-extension://sync/"},
      // An invalid velmora: URL becomes the empty URL.
      {"velmora:", ""},
      {"velmora://", ""},
  };
  for (const auto& c : kCases) {
    GURL url(c.url);
    // The answer is false even when the URL was rewritten. The context may be null because the
    // function does not use it.
    EXPECT_FALSE(RewriteInternalPageUrl(&url, nullptr)) << c.url;
    EXPECT_EQ(url.spec(), c.rewritten) << c.url;
  }
}

// This step changes the scheme alone; a web host that contains the word velmora is not touched.
TEST_F(SchemeAliasTest, NavigationStepTurnsOnlyVelmoraIntoChrome) {
  GURL url("velmora://newtab/");
  NavigateVelmoraAsChrome(&url);
  EXPECT_EQ(url.spec(), "chrome://newtab/");
  url = GURL("velmora://about");
  NavigateVelmoraAsChrome(&url);
  EXPECT_EQ(url.spec(), "chrome://about/");  // the host rewrite is the URL handler's
  url = GURL("https://velmora.com/");
  NavigateVelmoraAsChrome(&url);
  EXPECT_EQ(url.spec(), "https://velmora.com/");
}

TEST_F(SchemeAliasTest, DisplayTextChangesTheFirstChromeSchemeOnly) {
  const struct {
    const char* url;
    const char16_t* formatted;
    const char16_t* shown;
  } kCases[] = {
      {"chrome://settings/", u"chrome://settings", u"velmora://settings"},
      {"chrome://settings/?back=chrome://history", u"chrome://settings/?back=chrome://history",
       u"velmora://settings/?back=chrome://history"},
      // Only the scheme chrome counts, and only where the formatted text holds "chrome://".
      {"chrome-extension://abc/x.html", u"chrome-extension://abc/x.html",
       u"chrome-extension://abc/x.html"},
      {"chrome-untrusted://terminal/", u"chrome-untrusted://terminal",
       u"chrome-untrusted://terminal"},
      {"https://example.com/?u=chrome://x", u"https://example.com/?u=chrome://x",
       u"https://example.com/?u=chrome://x"},
      {"chrome://settings/", u"Chrome://settings", u"Chrome://settings"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RewriteInternalSchemeForDisplay(GURL(c.url), c.formatted), c.shown)
        << base::UTF16ToUTF8(c.formatted);
  }
}

// The first row gains a slash because replacing the scheme canonicalises the URL again.
TEST_F(SchemeAliasTest, CopiedChromeUrlBecomesVelmora) {
  const struct {
    const char* url;
    const char* copied;
  } kCases[] = {
      {"chrome://settings", "velmora://settings/"},
      {"chrome://settings/privacy?x#y", "velmora://settings/privacy?x#y"},
      {"chrome-extension://abc/x.html", "chrome-extension://abc/x.html"},
      {"https://example.com/", "https://example.com/"},
  };
  for (const auto& c : kCases) {
    GURL url(c.url);
    AliasCopiedChromeUrl(&url);
    EXPECT_EQ(url.spec(), c.copied) << c.url;
  }
}

TEST_F(SchemeAliasTest, HoverCardDomainOfInternalTabs) {
  const struct {
    const char* tab_url;
    const char16_t* domain;  // as the platform set it
    const char16_t* shown;
  } kCases[] = {
      {"chrome-extension://abc/x.html", u"chrome-extension://abc", u"velmora-extension://abc"},
      {"chrome-untrusted://terminal/", u"chrome-untrusted://terminal",
       u"velmora-untrusted://terminal"},
      {"chrome-search://local-ntp/", u"chrome-search://local-ntp", u"velmora-search://local-ntp"},
      {"chrome://settings/", u"chrome://settings", u"velmora://settings"},
      // The prefix test folds case; the replacement does not.
      {"chrome://settings/", u"CHROME://settings chrome", u"CHROME://settings velmora"},
      {"chrome://settings/", u"Chrome://settings", u"Chrome://settings"},
      {"chrome://settings/", u"settings chrome", u"settings chrome"},
      // Web pages keep the domain they have.
      {"https://chromestatus.com/feature", u"chromestatus.com", u"chromestatus.com"},
      {"https://chrome.example/", u"chrome.example", u"chrome.example"},
      {"http://Chrome.example/", u"Chrome.example", u"Chrome.example"},
      {"chromex://a/", u"chromex://a", u"chromex://a"},
  };
  for (const auto& c : kCases) {
    chrome::HoverCardText text{u"Title", c.domain};
    UpdateHoverCardText({GURL(c.tab_url), u"Title"}, &text);
    EXPECT_EQ(text.domain, c.shown) << c.tab_url << " " << base::UTF16ToUTF8(c.domain);
    // Only the domain line may change.
    EXPECT_EQ(text.title, u"Title");
  }
}

TEST_F(SchemeAliasTest, KillPagesInBothSchemes) {
  const struct {
    const char* url;
    bool kill;
  } kCases[] = {
      {"velmora://quit", true},
      {"velmora://restart", true},
      {"velmora://inducebrowsercrashforrealz", true},
      {"velmora://uithreadhang/", true},
      {"velmora://kill", true},
      {"VELMORA://Crash/", true},
      {"chrome://quit/", true},
      {"chrome://memory-exhaust/", true},
      {"chrome://hang/", true},
      {"javascript:void(0)", true},
      {"velmora://settings", false},
      {"chrome://settings/", false},
      {"chrome://quitx/", false},
      {"https://quit/", false},
      {"chrome-extension://quit/", false},
      {"velmora:", false},
      {"", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(IsBrowserKillPageUrl(GURL(c.url)), c.kill) << c.url;
}

}  // namespace
}  // namespace branding
