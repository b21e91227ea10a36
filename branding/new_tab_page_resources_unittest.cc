/*
 * Checks the New Tab page's resource table by itself and then through a data source. The first
 * tests cover the numbering of the rows, the uniqueness of their paths and the places of the
 * product's files. The last one fills the resource pack, registers the paths and requests each
 * product file, comparing the answer with the file in the source tree, which VELMORA_SOURCE_DIR
 * must point to.
 */
#include "branding/new_tab_page_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/extensions/component_extension_resources.h"

namespace branding {
namespace {

// Returns a product file's bytes from the source tree. With the variable unset it records a
// failure and looks below the current directory, as a null pointer cannot be made into a path.
std::string ReadFixture(std::string_view path) {
  const char* source_dir = std::getenv("VELMORA_SOURCE_DIR");
  EXPECT_NE(source_dir, nullptr);
  std::ifstream in(std::filesystem::path(source_dir ? source_dir : ".") /
                       "branding/resources/new_tab_page" / path,
                   std::ios::binary);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A file
  // that does not open reads as an empty string.
  EXPECT_TRUE(in) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(NewTabPageResourcesTest, TableRunsFromItsFirstIdWithoutGaps) {
  const auto rows = NewTabPageResources();
  ASSERT_EQ(rows.size(), 42u);
  std::set<std::string_view> paths;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first row must have 20830 and the last, at index 41, 20871.
    EXPECT_EQ(rows[i].id, 20830 + static_cast<int>(i)) << rows[i].path;
    // The `second` member is false when the path was already in the set.
    EXPECT_TRUE(paths.insert(rows[i].path).second) << "collides: " << rows[i].path;
  }
  EXPECT_EQ(rows.back().id, 20871);
  // The document's row is at index 20859 - 20830 = 29.
  EXPECT_EQ(rows[kNewTabPageDocumentResourceId - 20830].path, "new_tab_page.html");
}

TEST(NewTabPageResourcesTest, ProductRowsSitWhereThePageExpectsThem) {
  const struct {
    const char* path;
    int id;
  } kProductRows[] = {
      {"icons/background.png", 20846},
      {"icons/logo.png", 20847},
      {"icons/presearch-logo.svg", 20848},
      {"icons/velmora-logo.svg", 20849},
      {"icons/vivur.png", 20850},
      {"icons/rarazo.png", 20851},
      {"main.js", 20866},
      {"styles.css", 20867},
      {"index.html", 20868},
  };
  std::set<std::string_view> product;
  for (const NewTabPageResource& row : NewTabPageResources()) {
    if (row.product)
      product.insert(row.path);
  }
  // Equal counts here, together with the product flag checked for each expected row below, mean
  // that no other row is marked as the product's.
  EXPECT_EQ(product.size(), std::size(kProductRows));
  for (const auto& expected : kProductRows) {
    const auto rows = NewTabPageResources();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const NewTabPageResource& r) {
      return r.path == expected.path;
    });
    // Must stop the test, because the iterator is dereferenced next.
    ASSERT_NE(row, rows.end()) << expected.path;
    EXPECT_EQ(row->id, expected.id) << expected.path;
    EXPECT_TRUE(row->product) << expected.path;
  }
}

TEST(NewTabPageResourcesTest, DataSourceAnswersTheBareAddressWithThePlatformsDocument) {
  AddNewTabPageProductResources();
  AddNewTabPageProductResources();  // a second call adds nothing twice
  content::WebUIDataSourceImpl source("new-tab-page");
  AddNewTabPageResourcePaths(&source);
  EXPECT_TRUE(source.localized_strings().empty());

  EXPECT_EQ(source.ResourceIdForUrl(GURL("chrome://new-tab-page/")), 20859);
  EXPECT_EQ(source.ResourceIdForUrl(GURL("chrome://new-tab-page/index.html")), 20868);
  EXPECT_EQ(source.ResourceIdForUrl(GURL("chrome://new-tab-page/new_tab_page.js")), 20869);
  // An unknown path has no resource; it does not fall back to the document.
  EXPECT_EQ(source.ResourceIdForUrl(GURL("chrome://new-tab-page/icons/nothing.png")), std::nullopt);
  // The empty path leads to the same id but is not listed.
  EXPECT_EQ(source.PathsForResource(20859), std::vector<std::string>{"new_tab_page.html"});

  // Each product path answers with its own file.
  for (const NewTabPageResource& row : NewTabPageResources()) {
    const GURL url("chrome://new-tab-page/" + std::string(row.path));
    EXPECT_EQ(source.ResourceIdForUrl(url), row.id) << row.path;
    // The platform's files are not held in this repository, so for them the id is all that is
    // compared.
    if (!row.product)
      continue;
    std::optional<std::string> answer;
    source.StartDataRequest(url, [&](std::optional<std::string> data) { answer = data; });
    // The answer is read straight after the request, so the callback must have run before
    // StartDataRequest returned.
    ASSERT_TRUE(answer.has_value()) << row.path;
    // Needed beside the comparison below, which two empty strings would pass.
    EXPECT_FALSE(answer->empty()) << row.path;
    EXPECT_EQ(*answer, ReadFixture(row.path)) << row.path;
  }
}

}  // namespace
}  // namespace branding
