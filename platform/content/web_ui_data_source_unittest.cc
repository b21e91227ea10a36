/*
 * Checks the string table on a source of its own, and the path map on one registered as a page.
 * The second test fills a small resource pack, maps paths to ids inside and outside it, and
 * compares both the id lookup and the full request for each URL.
 */
#include "platform/content/web_ui_data_source.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/extensions/component_extension_resources.h"

namespace content {
namespace {

std::optional<std::string> Request(URLDataSource* source, const char* url) {
  // Starts as a text that no case expects, so a callback that never ran would not pass for
  // nullopt.
  std::optional<std::string> answer = "not answered";
  // The callback holds a reference to a local, which works because StartDataRequest runs it before
  // returning.
  source->StartDataRequest(
      GURL(url), [&answer](std::optional<std::string> data) { answer = std::move(data); });
  return answer;
}

TEST(WebUIDataSourceTest, StringsKeepOneValuePerKeyAsUtf8) {
  WebUIDataSourceImpl source("test-strings");
  source.AddString("plain", "https://a.example");
  source.AddString16("text", u"caf\u00e9 <a href=\"$1\">");
  source.AddString("plain", "https://b.example");
  // Three calls leave two entries, since the second "plain" overwrites the first.
  EXPECT_EQ(source.localized_strings().size(), 2u);
  EXPECT_EQ(source.localized_strings().at("plain"), "https://b.example");
  EXPECT_EQ(source.localized_strings().at("text"), "caf\xc3\xa9 <a href=\"$1\">");
}

TEST(WebUIDataSourceTest, RequestPathsMapToPackEntries) {
  static constexpr unsigned char kDocument[] = {'d', 'o', 'c'};
  static constexpr unsigned char kScript[] = {'j', 's'};
  const ui::DataResource pack[] = {{91001, kDocument, sizeof(kDocument)},
                                   {91002, kScript, sizeof(kScript)}};
  ui::AddDataResources(pack, std::size(pack));

  WebUIDataSourceImpl* source = WebUIDataSourceImpl::CreateAndAdd(nullptr, "test-page");
  source->AddResourcePath("page.html", 91001);
  source->AddResourcePath("main.js", 91003);
  source->AddResourcePath("main.js", 91002);  // replaces
  // This id is not in the pack, so the lookup finds 91009 while the request answers nullopt.
  source->AddResourcePath("missing.js", 91009);
  source->AddResourcePath("", 91001);
  ASSERT_EQ(URLDataSource::ForUrl(GURL("chrome://test-page/")), source);

  // The query and fragment drop out of "main.js?v=2#top", but "sub/main.js" misses because the
  // whole path is compared.
  const struct {
    const char* url;
    std::optional<int> id;
    std::optional<std::string> bytes;
  } kCases[] = {
      {"chrome://test-page/", 91001, "doc"},
      {"chrome://test-page/page.html", 91001, "doc"},
      {"chrome://test-page/main.js?v=2#top", 91002, "js"},
      {"chrome://test-page/missing.js", 91009, std::nullopt},
      {"chrome://test-page/other.js", std::nullopt, std::nullopt},
      {"chrome://test-page/sub/main.js", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(source->ResourceIdForUrl(GURL(c.url)), c.id) << c.url;
    EXPECT_EQ(Request(source, c.url), c.bytes) << c.url;
  }
  // The empty path also maps to 91001 and is left out.
  EXPECT_EQ(source->PathsForResource(91001), std::vector<std::string>{"page.html"});
}

}  // namespace
}  // namespace content
