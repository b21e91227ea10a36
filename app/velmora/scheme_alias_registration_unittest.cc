// The alias steps as the platform reaches them, once the shell has installed them.
#include "app/velmora/scheme_alias_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/feature_list.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/browser/about_ui.h"
#include "platform/browser/autocomplete_scheme_classifier.h"
#include "platform/browser/browser_navigator.h"
#include "platform/browser/kill_page_check.h"
#include "platform/browser/location_bar_model.h"
#include "platform/browser/omnibox_copy.h"
#include "platform/browser/tab_hover_card.h"
#include "platform/content/content_schemes.h"
#include "platform/content/render_thread.h"
#include "platform/content/url_data_source.h"
#include "platform/content/web_security_policy.h"
#include "platform/content/web_ui.h"
#include "platform/url/url_util.h"

namespace velmora_shell {
namespace {

// The hooks and scheme lists belong to the process, so the tests here share one installation and
// differ only in what they ask of it.
class SchemeAliasRegistrationTest : public testing::Test {
 protected:
  // Runs once for the suite instead of before each test, since SetUpUrlPlatform may run once per
  // process. The aliases go in first so that the scheme lists built by the second call contain
  // velmora.
  static void SetUpTestSuite() {
    InstallSchemeAlias();
    SetUpUrlPlatform();
  }

  // Fetches a page's text and keeps two failures apart: "(no source)" when no data source is found
  // for the URL, "(nothing)" when a source is found but gives no data. The callback writes to a
  // local variable by reference, so the source must answer before StartDataRequest returns.
  static std::string Served(const GURL& url) {
    content::URLDataSource* source = content::URLDataSource::ForUrl(url);
    if (!source)
      return "(no source)";
    std::optional<std::string> page;
    source->StartDataRequest(url, [&](std::optional<std::string> data) { page = std::move(data); });
    return page.value_or("(nothing)");
  }
};

TEST_F(SchemeAliasRegistrationTest, VelmoraIsLastInExactlyFourLists) {
  const content::Schemes& schemes = content::GetRegisteredSchemes();
  for (const auto* list : {&schemes.standard_schemes, &schemes.secure_schemes,
                           &schemes.cors_enabled_schemes, &schemes.savable_schemes}) {
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(list->empty());
    // Last place together with a count of one shows that the product's scheme is appended behind
    // the platform's own entries and is not registered twice.
    EXPECT_EQ(list->back(), "velmora");
    EXPECT_EQ(std::count(list->begin(), list->end(), "velmora"), 1);
  }
  // The other lists grant or restrict further abilities, and velmora must stay out of them. A
  // scheme added to one of these by mistake fails here.
  for (const auto* list :
       {&schemes.referrer_schemes, &schemes.service_worker_schemes, &schemes.local_schemes,
        &schemes.no_access_schemes, &schemes.csp_bypassing_schemes, &schemes.empty_document_schemes,
        &schemes.extension_schemes}) {
    EXPECT_EQ(std::count(list->begin(), list->end(), "velmora"), 0);
  }
  for (const auto& [scheme, handler] : schemes.predefined_handler_schemes)
    EXPECT_NE(scheme, "velmora");
  // The browser's own schemes keep their order at the front of the list, so adding velmora at the
  // back displaces none of them.
  EXPECT_EQ(std::vector<std::string>(schemes.standard_schemes.begin(),
                                     schemes.standard_schemes.begin() + 5),
            (std::vector<std::string>{"chrome-extension", "isolated-app", "chrome-native",
                                      "chrome-search", "chrome-distiller"}));

  // The URL library and the savable set took them in.
  EXPECT_TRUE(url::IsStandardScheme("velmora"));
  // The lists above are the content layer's copy. These checks ask the URL library, which parses
  // and judges URLs by its own lists.
  EXPECT_TRUE(url::IsSchemeInList(url::SchemeList::kSecure, "velmora"));
  EXPECT_TRUE(url::IsSchemeInList(url::SchemeList::kCorsEnabled, "velmora"));
  EXPECT_FALSE(url::IsSchemeInList(url::SchemeList::kReferrer, "velmora"));
  EXPECT_FALSE(url::IsSchemeInList(url::SchemeList::kLocal, "velmora"));
  EXPECT_TRUE(content::IsSavableScheme("velmora"));
  EXPECT_EQ(GURL("velmora://Settings").spec(), "velmora://settings/");
}

// Both features are forced on for the length of this test, so that the registrations depending on
// them take place and the checks at the end can show that velmora gets none of them.
TEST_F(SchemeAliasRegistrationTest, RendererRegistersVelmoraRightBeforeChrome) {
  base::ScopedFeatureOverrideForTesting service_workers(
      content::kEnableServiceWorkersForChromeScheme, true);
  base::ScopedFeatureOverrideForTesting code_cache(content::kWebUICodeCache, true);
  content::RegisterRendererSchemes();
  using blink::SchemeRegistration;
  const auto registrations = blink::WebSecurityPolicy::Registrations();
  // Guards the iterator range below, which takes the first four entries.
  ASSERT_GE(registrations.size(), 4u);
  const std::vector<std::pair<SchemeRegistration, std::string>> head(registrations.begin(),
                                                                     registrations.begin() + 4);
  // Order matters here, so the head of the list is compared as a whole: three velmora entries,
  // then the first chrome entry. The fourth element is what proves that velmora comes before
  // chrome.
  EXPECT_EQ(head, (std::vector<std::pair<SchemeRegistration, std::string>>{
                      {SchemeRegistration::kDisplayIsolated, "velmora"},
                      {SchemeRegistration::kNotAllowingJavascriptUrls, "velmora"},
                      {SchemeRegistration::kWebUI, "velmora"},
                      {SchemeRegistration::kDisplayIsolated, "chrome"},
                  }));
  // The feature-dependent registrations are chrome's alone.
  EXPECT_TRUE(blink::WebSecurityPolicy::IsRegistered(SchemeRegistration::kAllowingServiceWorkers,
                                                     "chrome"));
  EXPECT_FALSE(blink::WebSecurityPolicy::IsRegistered(SchemeRegistration::kAllowingServiceWorkers,
                                                      "velmora"));
  EXPECT_FALSE(
      blink::WebSecurityPolicy::IsRegistered(SchemeRegistration::kCodeCacheWithHashing, "velmora"));
}

// A new WebUI object already holds the product's scheme behind "chrome" and "file". A scheme added
// later goes to the end, so the starting three keep their places.
TEST_F(SchemeAliasRegistrationTest, WebUIStartsWithThreeRequestableSchemes) {
  content::WebUI web_ui;
  EXPECT_EQ(web_ui.GetRequestableSchemes(),
            (std::vector<std::string>{"chrome", "file", "velmora"}));
  web_ui.AddRequestableScheme("chrome-untrusted");
  EXPECT_EQ(web_ui.GetRequestableSchemes().back(), "chrome-untrusted");
}

// Schemes match without regard to ASCII case, as the three spellings of velmora show. "velmor\xc3"
// has the same seven-byte length as "velmora" but ends in a non-ASCII byte, so it must not match.
// An empty scheme and mailto both give EMPTY, meaning that the typed scheme alone doesn't make the
// text a URL.
TEST_F(SchemeAliasRegistrationTest, TypedSchemes) {
  const struct {
    const char* scheme;
    chrome::OmniboxInputType type;
  } kCases[] = {
      {"", chrome::OmniboxInputType::EMPTY},
      {"velmora", chrome::OmniboxInputType::URL},
      {"Velmora", chrome::OmniboxInputType::URL},
      {"VELMORA", chrome::OmniboxInputType::URL},
      {"velmor\xc3", chrome::OmniboxInputType::EMPTY},
      {"chrome", chrome::OmniboxInputType::URL},
      {"HTTPS", chrome::OmniboxInputType::URL},
      {"View-Source", chrome::OmniboxInputType::URL},
      {"mailto", chrome::OmniboxInputType::EMPTY},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(chrome::ClassifyTypedScheme(c.scheme), c.type) << c.scheme;
}

TEST_F(SchemeAliasRegistrationTest, NavigationLoadsTheChromeTwin) {
  const struct {
    const char* typed;
    const char* loaded;  // "" for the empty URL
    bool new_tab_page;
  } kCases[] = {
      {"VELMORA://settings", "chrome://settings/", false},
      {"Velmora://settings", "chrome://settings/", false},
      {"velmora://settings/privacy", "chrome://settings/privacy", false},
      {"velmora://about", "chrome://chrome-urls/", false},
      {"chrome://about", "chrome://chrome-urls/", false},
      {"velmora://sync", "chrome://sync-internals/", false},
      {"velmora://newtab/", "chrome://newtab/", true},
      {"https://example.com/a", "https://example.com/a", false},
      {"velmora:", "", false},
  };
  for (const auto& c : kCases) {
    chrome::NavigateParams params;
    params.url = GURL(c.typed);
    chrome::Navigate(&params);
    // Holds for the "velmora:" row as well: it has no host to carry over, so the loaded URL is
    // empty, yet the navigation itself still counts as done.
    EXPECT_TRUE(params.navigated) << c.typed;
    EXPECT_EQ(params.loaded_url.spec(), c.loaded) << c.typed;
    EXPECT_EQ(params.is_new_tab_page, c.new_tab_page) << c.typed;
  }

  // A profile that is shutting down stops the navigation. The URL keeps its velmora scheme, which
  // shows that the request was dropped without the alias being written back to it.
  chrome::NavigateParams dropped;
  dropped.url = GURL("velmora://settings");
  dropped.profile_shutting_down = true;
  chrome::Navigate(&dropped);
  EXPECT_FALSE(dropped.navigated);
  EXPECT_EQ(dropped.url.spec(), "velmora://settings/");
}

TEST_F(SchemeAliasRegistrationTest, LocationBarText) {
  const struct {
    const char* url;
    const char* shown;
  } kCases[] = {
      {"chrome://settings/", "velmora://settings"},
      {"chrome://settings/privacy", "velmora://settings/privacy"},
      {"chrome://history/?q=chrome://x", "velmora://history/?q=chrome://x"},
      {"chrome-extension://abc/page.html", "chrome-extension://abc/page.html"},
      {"https://example.com/", "https://example.com"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(base::UTF16ToUTF8(chrome::GetLocationBarText(GURL(c.url))), c.shown) << c.url;
}

// The URL is written when the selection starts at 0, equals the whole display or editing text, and
// the user isn't editing. Breaking one of these conditions leaves the copied text as it was and
// the URL empty.
TEST_F(SchemeAliasRegistrationTest, CopyOfTheWholeTextWritesTheVelmoraUrl) {
  chrome::LocationBarState state;
  state.current_url = GURL("chrome://settings");
  state.display_text = u"velmora://settings";
  state.editing_text = u"chrome://settings/";
  const struct {
    const char* name;
    size_t selection_start;
    std::u16string copied;
    bool editing;
    std::u16string text;  // afterwards
    bool write_url;
  } kCases[] = {
      {"whole display text", 0, u"velmora://settings", false, u"velmora://settings/", true},
      {"whole editing text", 0, u"chrome://settings/", false, u"velmora://settings/", true},
      {"part from the start", 0, u"velmora://sett", false, u"velmora://sett", false},
      {"part after the start", 3, u"mora://settings", false, u"mora://settings", false},
      {"whole text while editing", 0, u"velmora://settings", true, u"velmora://settings", false},
  };
  for (const auto& c : kCases) {
    state.user_input_in_progress = c.editing;
    std::u16string text = c.copied;
    GURL url;
    // Starts as true so that the rows expecting false prove that the call clears it. The extension
    // case further down starts from false for the opposite reason.
    bool write_url = true;
    chrome::AdjustCopiedLocationText(state, c.selection_start, &text, &url, &write_url);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(write_url, c.write_url) << c.name;
    // The URL is filled exactly when it is to be written; otherwise it stays the empty GURL it
    // started as.
    EXPECT_EQ(url.spec(), c.write_url ? "velmora://settings/" : "") << c.name;
  }

  // Other schemes are copied as they are.
  state.current_url = GURL("chrome-extension://abc/x.html");
  state.display_text = u"chrome-extension://abc/x.html";
  state.user_input_in_progress = false;
  std::u16string text = state.display_text;
  GURL url;
  bool write_url = false;
  chrome::AdjustCopiedLocationText(state, 0, &text, &url, &write_url);
  EXPECT_TRUE(write_url);
  EXPECT_EQ(url.spec(), "chrome-extension://abc/x.html");
}

// The card shows the scheme and host for internal pages and extensions, but the bare host for
// https. The last two rows guard against a plain text replacement: their hosts begin with "chrome"
// and must come out untouched.
TEST_F(SchemeAliasRegistrationTest, HoverCards) {
  const struct {
    const char* url;
    const char* domain;
  } kCases[] = {
      {"chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/tavron/index.html",
       "velmora-extension://kdhbopamfigenclphjaoeomlbcnkfhdi"},
      {"chrome://settings/privacy", "velmora://settings"},
      {"https://chromestatus.com/features", "chromestatus.com"},
      {"https://chrome.example.org/", "chrome.example.org"},
  };
  for (const auto& c : kCases) {
    const chrome::HoverCardText text = chrome::BuildHoverCardText({GURL(c.url), u"Page"});
    EXPECT_EQ(base::UTF16ToUTF8(text.domain), c.domain) << c.url;
    EXPECT_EQ(text.title, u"Page");
  }
}

// The refusal works for both schemes and at both entrances, navigation of a tab and start-up
// pages, so a kill page can't be opened at every launch.
TEST_F(SchemeAliasRegistrationTest, KillPagesAreRefusedWhereThePlatformChecks) {
  for (const char* url : {"velmora://quit", "velmora://restart", "chrome://quit/", "velmora://kill",
                          "velmora://inducebrowsercrashforrealz"}) {
    EXPECT_EQ(chrome::CheckTabNavigationUrl(GURL(url)),
              std::optional<std::string>("I'm sorry. I'm afraid I can't do that."))
        << url;
    EXPECT_FALSE(chrome::IsValidStartupPage(GURL(url))) << url;
  }
  for (const char* url : {"velmora://settings", "https://quit/"}) {
    EXPECT_EQ(chrome::CheckTabNavigationUrl(GURL(url)), std::nullopt) << url;
    EXPECT_TRUE(chrome::IsValidStartupPage(GURL(url))) << url;
  }
}

// The list of internal URLs shows the product's name in its title and link texts, while each
// checked link still points to the chrome address that the data source answers for.
TEST_F(SchemeAliasRegistrationTest, AboutPagesDataSource) {
  const std::string urls = Served(GURL("chrome://chrome-urls/"));
  EXPECT_NE(urls.find("<title>Velmora URLs</title>"), std::string::npos) << urls;
  EXPECT_NE(urls.find("<li><a href='chrome://settings/'>Velmora://settings</a></li>"),
            std::string::npos)
      << urls;
  EXPECT_EQ(Served(GURL("chrome://credits/")), chrome::BuildCreditsPage());
  EXPECT_EQ(Served(GURL("chrome://terms/")), chrome::BuildTermsPage());
  EXPECT_NE(chrome::BuildCreditsPage().find(">chrome://"), std::string::npos);
  // Neither lookup finds a source: the set-up here registers the about pages but not settings, and
  // sources are found under the chrome scheme. A velmora URL has to go through navigation first to
  // become one that can be served.
  EXPECT_EQ(Served(GURL("chrome://settings/")), "(no source)");
  EXPECT_EQ(Served(GURL("velmora://credits/")), "(no source)");
}

}  // namespace
}  // namespace velmora_shell
