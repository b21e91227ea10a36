/*
 * Feeds text to the GURL parser and checks the canonical spec, its parts, and how invalid input,
 * scheme registration, component replacement, origins and domain matching behave. The tables run
 * in loops whose trace or message names the failing input. The tests share the process-wide scheme
 * registry, so a scheme added in one test stays standard for tests that run later in the same
 * process. Tests that need velmora therefore register it themselves, which is harmless when
 * repeated.
 */
#include "platform/url/gurl.h"

#include <gtest/gtest.h>

namespace {

// One input and what the accessors must return for it. The port is text, and empty when the URL
// names none or names the scheme's default. Query and ref come without their '?' and '#'.
struct ParseCase {
  const char* input;
  const char* spec;
  const char* scheme;
  const char* host;
  const char* port;
  const char* path;
  const char* query;
  const char* ref;
};

// Canonical form lower-cases scheme and host, resolves dot segments even when written as %2E, and
// gives a URL with a host the path "/" when it has none. Port 00080 is read as the number 80, the
// default for http, so it disappears. An opaque path stays as typed: the space in the data URL is
// kept, while the one in the https query becomes %20.
TEST(GurlTest, ParsesIntoCanonicalParts) {
  const ParseCase kCases[] = {
      {"chrome://newtab/", "chrome://newtab/", "chrome", "newtab", "", "/", "", ""},
      {"chrome://newtab", "chrome://newtab/", "chrome", "newtab", "", "/", "", ""},
      {"CHROME://New-Tab-Page/x?y#z", "chrome://new-tab-page/x?y#z", "chrome", "new-tab-page", "",
       "/x", "y", "z"},
      {"chrome-search://local-ntp/local-ntp.html", "chrome-search://local-ntp/local-ntp.html",
       "chrome-search", "local-ntp", "", "/local-ntp.html", "", ""},
      {"chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/tavron/index.html#/welcome",
       "chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/tavron/index.html#/welcome",
       "chrome-extension", "kdhbopamfigenclphjaoeomlbcnkfhdi", "", "/tavron/index.html", "",
       "/welcome"},
      {"https://Example.COM:443/a/./b/../c?q=1 2#top", "https://example.com/a/c?q=1%202#top",
       "https", "example.com", "", "/a/c", "q=1%202", "top"},
      {"http://example.com:8080", "http://example.com:8080/", "http", "example.com", "8080", "/",
       "", ""},
      {"http://example.com:00080/", "http://example.com/", "http", "example.com", "", "/", "", ""},
      {"http:\\\\example.com\\a\\b", "http://example.com/a/b", "http", "example.com", "", "/a/b",
       "", ""},
      {"  http://example.com/\n ", "http://example.com/", "http", "example.com", "", "/", "", ""},
      {"http://example.com/a b\"<>", "http://example.com/a%20b%22%3C%3E", "http", "example.com", "",
       "/a%20b%22%3C%3E", "", ""},
      {"http://[::1]:99/", "http://[::1]:99/", "http", "[::1]", "99", "/", "", ""},
      {"http://example.com/..", "http://example.com/", "http", "example.com", "", "/", "", ""},
      {"http://example.com/a/%2E%2e/b", "http://example.com/b", "http", "example.com", "", "/b", "",
       ""},
      {"http://example.com?x", "http://example.com/?x", "http", "example.com", "", "/", "x", ""},
      {"file:///tmp/a", "file:///tmp/a", "file", "", "", "/tmp/a", "", ""},
      {"about:blank", "about:blank", "about", "", "", "blank", "", ""},
      {"about:blank#frag", "about:blank#frag", "about", "", "", "blank", "", "frag"},
      {"data:text/plain,hi there", "data:text/plain,hi there", "data", "", "",
       "text/plain,hi there", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    const GURL url(c.input);
    ASSERT_TRUE(url.is_valid());
    EXPECT_EQ(url.spec(), c.spec);
    EXPECT_EQ(url.scheme(), c.scheme);
    EXPECT_EQ(url.host(), c.host);
    EXPECT_EQ(url.port(), c.port);
    EXPECT_EQ(url.path(), c.path);
    EXPECT_EQ(url.query(), c.query);
    EXPECT_EQ(url.ref(), c.ref);
    // The canonical form parses to itself.
    EXPECT_EQ(GURL(url.spec()).spec(), url.spec());
  }
}

TEST(GurlTest, RejectsWhatIsNotAnAbsoluteUrl) {
  // Ports end at 65535, so 65536 fails, and an escaped or non-ASCII host is refused here, not
  // decoded. The last literal is split because the hex escape would otherwise take the following
  // 'c' as another digit.
  const char* const kInputs[] = {
      "",
      "newtab",
      "://x",
      "1http://x/",
      "http://",
      "http:///",
      "http://exa mple.com/",
      "http://example.com:65536/",
      "http://example.com:12a/",
      "http://[::1/",
      "http://ex%41mple.com/",
      "http://b\xc3\xbc"
      "cher.de/",
  };
  for (const char* input : kInputs) {
    SCOPED_TRACE(input);
    const GURL url(input);
    EXPECT_FALSE(url.is_valid());
    EXPECT_EQ(url.spec(), "");
    EXPECT_EQ(url.host(), "");
    // The rejected text stays readable here, exactly as it was given.
    EXPECT_EQ(url.possibly_invalid_spec(), input);
  }
}

TEST(GurlTest, EmptyQueryAndRefAreKept) {
  // Nothing follows either delimiter, so both parts are present but empty. has_query and has_ref
  // tell that from an absent part.
  const GURL url("http://example.com/?#");
  ASSERT_TRUE(url.is_valid());
  EXPECT_TRUE(url.has_query());
  EXPECT_TRUE(url.has_ref());
  EXPECT_EQ(url.spec(), "http://example.com/?#");
  EXPECT_FALSE(GURL("http://example.com/").has_query());
}

TEST(GurlTest, SchemesAndPorts) {
  const GURL url("https://user:pw@example.com/p");
  EXPECT_TRUE(url.SchemeIs("https"));
  EXPECT_FALSE(url.SchemeIs("http"));
  EXPECT_EQ(url.username(), "user");
  EXPECT_EQ(url.password(), "pw");
  // IntPort reports what the URL itself names, while EffectiveIntPort falls back on the scheme's
  // default, 443 for https. The chrome scheme has no default, so it stays at -1.
  EXPECT_EQ(url.IntPort(), -1);
  EXPECT_EQ(url.EffectiveIntPort(), 443);
  EXPECT_EQ(GURL("chrome://settings/").EffectiveIntPort(), -1);
  EXPECT_TRUE(GURL("about:blank").IsAboutBlank());
  EXPECT_FALSE(GURL("about:blankx").IsAboutBlank());
  // A GURL without a scheme must not match the empty name.
  EXPECT_FALSE(GURL().SchemeIs(""));
}

TEST(GurlTest, AddedStandardSchemeGetsAnAuthority) {
  // Until it is registered, this scheme has an opaque path and no host. The check has to come
  // first, because the registry has no removal.
  EXPECT_FALSE(GURL("sample-scheme://Host/x").has_host());
  EXPECT_FALSE(url::AddStandardScheme("9bad"));
  EXPECT_FALSE(url::AddStandardScheme(""));
  EXPECT_TRUE(url::AddStandardScheme("sample-scheme"));
  const GURL url("sample-scheme://Host/x");
  EXPECT_EQ(url.host(), "host");
  EXPECT_EQ(url.spec(), "sample-scheme://host/x");
}

TEST(GurlTest, OriginsAndPathForRequest) {
  const GURL page("chrome://new-tab-page/some/path?x#y");
  // A request path is path plus query; the ref is left out.
  EXPECT_EQ(page.PathForRequest(), "/some/path?x");

  // An origin compares scheme, host and port. Hosts compare whole, so new-tab-page and
  // new-tab-page-third-party differ although one begins with the other.
  const url::Origin origin = url::Origin::Create(page);
  EXPECT_FALSE(origin.opaque());
  EXPECT_EQ(origin.Serialize(), "chrome://new-tab-page");
  EXPECT_TRUE(origin.IsSameOriginWith(GURL("chrome://new-tab-page/")));
  EXPECT_FALSE(origin.IsSameOriginWith(GURL("chrome://new-tab-page-third-party/")));
  EXPECT_FALSE(origin.IsSameOriginWith(GURL("chrome-search://new-tab-page/")));

  EXPECT_EQ(url::Origin::Create(GURL("http://a.com:8080/x")).Serialize(), "http://a.com:8080");
  EXPECT_TRUE(url::Origin::Create(GURL("http://a.com/")) ==
              url::Origin::Create(GURL("http://a.com:80/b")));

  // Opaque origins equal only themselves.
  const url::Origin blank = url::Origin::Create(GURL("about:blank"));
  EXPECT_TRUE(blank.opaque());
  EXPECT_EQ(blank.Serialize(), "null");
  EXPECT_TRUE(blank.IsSameOriginWith(blank));
  EXPECT_FALSE(blank.IsSameOriginWith(url::Origin::Create(GURL("about:blank"))));
  EXPECT_TRUE(url::Origin::Create(GURL("file:///tmp/x")).opaque());
  EXPECT_TRUE(url::Origin::Create(GURL("nonsense")).opaque());
}

}  // namespace

// Matches whole labels from the right: velmora.com covers update.velmora.com but not
// notvelmora.com. A trailing dot on host or domain makes no difference, nor does the host's case.
// An empty domain or an invalid URL gives false.
TEST(GurlTest, DomainIs) {
  const struct {
    const char* url;
    const char* domain;
    bool expected;
  } kCases[] = {
      {"https://update.velmora.com/service", "com", true},
      {"https://com/", "com", true},
      {"https://UPDATE.Velmora.COM./", "velmora.com", true},
      {"https://velmora.com/", "velmora.com.", true},
      {"https://notvelmora.com/", "velmora.com", false},
      {"https://velmora.community/", "com", false},
      {"https://velmora.com/", "", false},
      {"not a url", "com", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(GURL(c.url).DomainIs(c.domain), c.expected) << c.url << " in " << c.domain;
}

namespace {

// An invalid URL keeps its scheme, so scheme tests still see it; the rest is empty.
TEST(GurlTest, InvalidUrlKeepsItsScheme) {
  // As a standard scheme velmora needs a host, which is what makes "velmora:" invalid.
  url::AddStandardScheme("velmora");
  const struct {
    const char* input;
    const char* scheme;
  } kCases[] = {
      {"velmora:", "velmora"},          {"VELMORA://", "velmora"}, {"http://", "http"},
      {"http://exa mple.com/", "http"}, {"no scheme here", ""},    {"1http://x/", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    const GURL url(c.input);
    EXPECT_FALSE(url.is_valid());
    EXPECT_EQ(url.scheme(), c.scheme);
    EXPECT_EQ(url.SchemeIs(c.scheme), *c.scheme != '\0');
    EXPECT_EQ(url.spec(), "");
    // Holds even for velmora and http, which are on the standard list: an invalid URL is not
    // standard.
    EXPECT_FALSE(url.IsStandard());
  }
}

// For a standard scheme the slashes are optional, so "velmora:about" reads about as the host. The
// path keeps its case, as in /Privacy.
TEST(GurlTest, RegisteredSchemeParsesWithAnAuthority) {
  url::AddStandardScheme("velmora");
  const ParseCase kCases[] = {
      {"VELMORA://settings", "velmora://settings/", "velmora", "settings", "", "/", "", ""},
      {"Velmora://Settings/Privacy?x#y", "velmora://settings/Privacy?x#y", "velmora", "settings",
       "", "/Privacy", "x", "y"},
      {"velmora:about", "velmora://about/", "velmora", "about", "", "/", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    const GURL url(c.input);
    ASSERT_TRUE(url.is_valid());
    EXPECT_EQ(url.spec(), c.spec);
    EXPECT_EQ(url.host(), c.host);
    EXPECT_EQ(url.path(), c.path);
    EXPECT_EQ(url.query(), c.query);
    EXPECT_EQ(url.ref(), c.ref);
  }
}

// The result is canonicalised and validated as a whole, so a part that was left alone can still
// change: port 443 is explicit under http but the default under https, and vanishes.
TEST(GurlTest, ReplaceComponentsCanonicalisesTheResult) {
  url::AddStandardScheme("velmora");
  const struct {
    const char* input;
    const char* scheme;
    const char* host;
    const char* expected;  // "" for the empty URL
  } kCases[] = {
      {"velmora://settings/privacy?q=1#top", "chrome", nullptr,
       "chrome://settings/privacy?q=1#top"},
      {"chrome://settings", "velmora", nullptr, "velmora://settings/"},
      {"chrome://about/", nullptr, "chrome-urls", "chrome://chrome-urls/"},
      {"chrome://Sync/x", nullptr, "SYNC-internals", "chrome://sync-internals/x"},
      // The result follows the new scheme's rules: https drops its default port.
      {"http://example.com:443/", "https", nullptr, "https://example.com/"},
      {"chrome://settings/", "not a scheme", nullptr, ""},
      {"chrome://settings/", nullptr, "bad host", ""},
      // An invalid URL gives the empty URL, whatever its scheme.
      {"velmora:", "chrome", nullptr, ""},
      {"", "chrome", nullptr, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    GURL::Replacements replacements;
    // A null column calls no setter, and the URL keeps that part.
    if (c.scheme)
      replacements.SetSchemeStr(c.scheme);
    if (c.host)
      replacements.SetHostStr(c.host);
    const GURL result = GURL(c.input).ReplaceComponents(replacements);
    EXPECT_EQ(result.spec(), c.expected);
    EXPECT_EQ(result.is_valid(), *c.expected != '\0');
    // Unlike a failed parse, a failed replacement keeps neither the scheme nor the rejected text.
    if (!result.is_valid()) {
      EXPECT_EQ(result.scheme(), "");
      EXPECT_EQ(result.possibly_invalid_spec(), "");
    }
  }
}

TEST(GurlTest, ReplaceComponentsSetsAndClearsPathQueryAndRef) {
  GURL::Replacements add;
  // The path is given unescaped and without its leading slash; the result supplies the slash and
  // writes the space as %20.
  add.SetPathStr("a b");
  add.SetQueryStr("x=1");
  add.SetRefStr("top");
  EXPECT_EQ(GURL("https://example.com/old").ReplaceComponents(add).spec(),
            "https://example.com/a%20b?x=1#top");
  // Clearing removes a part together with its delimiter, unlike a query that is present but empty.
  GURL::Replacements clear;
  clear.ClearQuery();
  clear.ClearRef();
  const GURL cleared = GURL("https://example.com/p?x=1#top").ReplaceComponents(clear);
  EXPECT_EQ(cleared.spec(), "https://example.com/p");
  EXPECT_FALSE(cleared.has_query());
  EXPECT_FALSE(cleared.has_ref());
}

}  // namespace
