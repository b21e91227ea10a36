/*
 * Tests the binary search over the two sorted tables, then the URL check built on it. Hits are
 * tried for the entries themselves, and misses for texts chosen to land before, between and after
 * them.
 */
#include "branding/handled_schemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace branding {
namespace {

TEST(HandledSchemesTest, TablesAreSortedAndEveryEntryIsFound) {
  EXPECT_TRUE(std::is_sorted(std::begin(kHandledSchemes), std::end(kHandledSchemes)));
  EXPECT_TRUE(std::is_sorted(std::begin(kKillPageHosts), std::end(kKillPageHosts)));
  for (std::string_view scheme : kHandledSchemes) {
    EXPECT_TRUE(HandledSchemesContains(scheme)) << scheme;
    EXPECT_TRUE(IsHandledScheme(scheme)) << scheme;
  }
  for (std::string_view host : kKillPageHosts)
    EXPECT_TRUE(SortedTableContains(kKillPageHosts, host)) << host;
}

TEST(HandledSchemesTest, FindsNothingElse) {
  // The empty text sorts before the first entry and "zzz" after the last, so both ends of the
  // search are covered; the others are near misses in case or length.
  const char* const kMissing[] = {
      "",        "Velmora", "VELMORA", "velmor",     "velmoraa",    "a",    "zzz",  "chrom",
      "chrome-", "https:",  "ftp",     "javascript", "view-source", "abou", "wsss",
  };
  for (const char* scheme : kMissing)
    EXPECT_FALSE(HandledSchemesContains(scheme)) << scheme;
  // The neighbours of every entry, one byte longer or shorter, are found only when they are
  // entries themselves ("http" of "https").
  for (std::string_view scheme : kHandledSchemes) {
    // Byte 1 sorts below the characters used in schemes, so "chrome\x01" falls between "chrome"
    // and "chrome-distiller".
    EXPECT_FALSE(HandledSchemesContains(std::string(scheme) + "\x01")) << scheme;
    const std::string_view shorter = scheme.substr(0, scheme.size() - 1);
    // The expected answer comes from a linear search, which does not depend on the order: "wss"
    // shortens to "ws", an entry, but "data" to "dat", which is none.
    EXPECT_EQ(HandledSchemesContains(shorter),
              std::find(std::begin(kHandledSchemes), std::end(kHandledSchemes), shorter) !=
                  std::end(kHandledSchemes))
        << scheme;
  }
  EXPECT_FALSE(HandledSchemesContains(std::string("velmora\xff")));
  EXPECT_FALSE(SortedTableContains(kKillPageHosts, "crash"));
}

TEST(HandledSchemesTest, HandledUrls) {
  url::AddStandardScheme("velmora");
  EXPECT_TRUE(IsHandledUrl(GURL("velmora://settings")));
  EXPECT_TRUE(IsHandledUrl(GURL("https://example.com/")));
  EXPECT_FALSE(IsHandledUrl(GURL("mailto:someone@example.com")));
  // Invalid URLs count as handled, whatever their scheme.
  EXPECT_TRUE(IsHandledUrl(GURL()));
  EXPECT_TRUE(IsHandledUrl(GURL("mailto")));
  EXPECT_TRUE(IsHandledUrl(GURL("http://")));
}

}  // namespace
}  // namespace branding
