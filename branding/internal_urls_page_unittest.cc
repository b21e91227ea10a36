/*
 * Tests the rebranding of the internal-URLs page, first on handwritten text and then on the page
 * the platform builds. The handwritten cases fix the exact output, including which line break goes
 * with a removed line. The platform page is checked by samples, by texts that must be gone, and by
 * its order and number of lines.
 */
#include "branding/internal_urls_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/browser/about_ui.h"

namespace branding {
namespace {

TEST(InternalUrlsPageTest, RebrandsTextAndDropsTheFirstMemoriesLine) {
  const std::string before =
      "<title>Chrome URLs</title>\n"
      "<h2>List of Chrome URLs</h2>\n"
      "<li><a href='chrome://memories/'>chrome://memories</a></li>\n"
      "<li><a href='chrome://settings/'>chrome://settings</a></li>\n"
      "<li>chrome-untrusted://print</li>\n"
      "<li><a href='chrome://memories/'>chrome://memories</a></li>\n"
      "<a id=\"internals\"><h2>List of chrome://internals pages</h2></a>\n"
      "<li><a href='chrome://internals/media'>chrome://internals/media</a></li>\n"
      "<li>chrome://crash/</li>\n";
  const std::string after =
      "<title>Velmora URLs</title>\n"
      "<h2>List of Velmora URLs</h2>\n"
      "<li><a href='chrome://settings/'>Velmora://settings</a></li>\n"
      "<li>chrome-untrusted://print</li>\n"
      "<li><a href='chrome://memories/'>Velmora://memories</a></li>\n"
      "<a id=\"internals\"><h2>List of Velmora://internals pages</h2></a>\n"
      "<li><a href='chrome://internals/media'>Velmora://internals/media</a></li>\n"
      "<li>Velmora://crash/</li>\n";
  EXPECT_EQ(RenderInternalUrlsPage(before), after);
}

TEST(InternalUrlsPageTest, LineRemovalEdges) {
  const struct {
    const char* before;
    const char* after;
  } kCases[] = {
      {"", ""},
      {"\n", "\n"},
      {">chrome://memories", ""},
      {">chrome://memories\n", ""},
      {"a\n>chrome://memories", "a"},
      {"a\n>chrome://memories\n\nb", "a\n\nb"},
      {"a\nVelmora://memoriesX\nb", "a\nb"},
      // Only the exact, case-sensitive text counts.
      {"a\nvelmora://memories\nVelmora://Memories", "a\nvelmora://memories\nVelmora://Memories"},
      // Replacements of one step do not feed the next by accident.
      {"Chrome URLsChrome URLs", "Velmora URLsVelmora URLs"},
      {">chrome://>chrome://", ">Velmora://>Velmora://"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(RenderInternalUrlsPage(c.before), c.after) << c.before;
}

// The page as the platform builds it, rebranded.
TEST(InternalUrlsPageTest, PlatformPage) {
  // Kept beside the rebranded page because the line counts of the two are compared at the end.
  const std::string built = chrome::BuildChromeUrlsPage();
  const std::string page = RenderInternalUrlsPage(built);
  for (const char* part : {
           "<title>Velmora URLs</title>\n",
           "<h2>List of Velmora URLs</h2>\n",
           "<li><a href='chrome://settings/'>Velmora://settings</a></li>\n",
           "<li><a href='chrome://history/'>Velmora://history</a></li>\n",
           "<h2>List of Velmora://internals pages</h2>",
           "<li><a href='chrome://internals/media'>Velmora://internals/media</a></li>\n",
           "<li>Velmora://crash/</li>\n",
           "<li>Velmora://kill/</li>\n",
           "<li>Velmora://quit/</li>\n",
           "<li>chrome-untrusted://print</li>\n",
       }) {
    EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
  }
  EXPECT_EQ(page.find(">chrome://"), std::string::npos) << page;
  EXPECT_EQ(page.find("Chrome"), std::string::npos) << page;
  // The main list stays sorted by host, as the platform lists it.
  std::vector<std::string> hosts;
  // Stops at the first list's end, since the later entries are not part of the same ordering.
  std::istringstream lines(page.substr(0, page.find("</ul>")));
  for (std::string line; std::getline(lines, line);) {
    const size_t scheme_end = line.rfind("://");
    if (line.rfind("<li>", 0) == 0 && scheme_end != std::string::npos)
      hosts.push_back(line.substr(scheme_end + 3, line.find('<', scheme_end) - scheme_end - 3));
  }
  // Guards the order check below, which an empty list would pass as well.
  EXPECT_GT(hosts.size(), 10u);
  EXPECT_TRUE(std::is_sorted(hosts.begin(), hosts.end())) << page;
  // Nothing on the platform's list is removed.
  EXPECT_EQ(std::count(page.begin(), page.end(), '\n'),
            std::count(built.begin(), built.end(), '\n'));
}

}  // namespace
}  // namespace branding
