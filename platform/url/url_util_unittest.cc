/*
 * Checks the order and separation of the registry's lists, and how a scheme is picked off the
 * front of a text. The registry lasts for the process, so the first test needs kSecure and kLocal
 * to be empty when it starts.
 */
#include "platform/url/url_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SchemeRegistryTest, ListsKeepOrderAndTheirOwnEntries) {
  EXPECT_FALSE(url::IsSchemeInList(url::SchemeList::kSecure, "sample-a"));
  ASSERT_TRUE(url::AddScheme(url::SchemeList::kSecure, "sample-a"));
  ASSERT_TRUE(url::AddScheme(url::SchemeList::kSecure, "Sample-B"));
  // A repeat keeps the first place.
  ASSERT_TRUE(url::AddScheme(url::SchemeList::kSecure, "sample-a"));
  EXPECT_EQ(url::GetSchemes(url::SchemeList::kSecure),
            (std::vector<std::string>{"sample-a", "sample-b"}));
  EXPECT_TRUE(url::IsSchemeInList(url::SchemeList::kSecure, "SAMPLE-B"));
  // Joining one list says nothing about the others.
  EXPECT_FALSE(url::IsSchemeInList(url::SchemeList::kCorsEnabled, "sample-a"));
  EXPECT_FALSE(url::IsStandardScheme("sample-a"));

  // Rejected names must leave the list untouched, hence the check below that kLocal is still
  // empty.
  for (const char* bad : {"", "9x", "a b", "a:b", "\xc3\xa4x"})
    EXPECT_FALSE(url::AddScheme(url::SchemeList::kLocal, bad)) << bad;
  EXPECT_TRUE(url::GetSchemes(url::SchemeList::kLocal).empty());

  const std::vector<std::string> standard = url::GetSchemes(url::SchemeList::kStandard);
  ASSERT_FALSE(standard.empty());
  EXPECT_EQ(standard.front(), "http");
}

// The result keeps the case of the input and drops leading spaces; a wrong character before the
// first colon rejects the text.
TEST(SchemeRegistryTest, ExtractScheme) {
  const struct {
    const char* text;
    const char* scheme;  // nullptr when there is none
  } kCases[] = {
      {"VELMORA://settings", "VELMORA"},
      {"  velmora:about", "velmora"},
      {"chrome-extension://id/", "chrome-extension"},
      {"a+b.c-d:x", "a+b.c-d"},
      {"settings", nullptr},
      {"://x", nullptr},
      {"1ab:x", nullptr},
      {"ab cd:x", nullptr},
      {"velmor\xc3\xa4://x", nullptr},
  };
  for (const auto& c : kCases) {
    std::string_view scheme;
    const bool found = url::ExtractScheme(c.text, &scheme);
    EXPECT_EQ(found, c.scheme != nullptr) << c.text;
    // Guards the comparison, since a null expected scheme must not be turned into a string_view.
    if (found && c.scheme) {
      EXPECT_EQ(scheme, c.scheme) << c.text;
    }
  }
}

}  // namespace
