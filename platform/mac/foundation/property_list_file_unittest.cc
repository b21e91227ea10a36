/*
 * Checks the deep comparison on small XML dictionaries parsed in memory, and the empty-dictionary
 * replacement on real files, links and folders in a temporary folder.
 */
#include "platform/mac/foundation/property_list_file.h"

#include <gtest/gtest.h>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

PropertyList Parse(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_memory(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  return PropertyList(root);
}

std::string Dict(const std::string& items) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + items + "</dict></plist>";
}

TEST(PropertyListFileTest, EqualityIsDeepAndIgnoresKeyOrder) {
  const std::string a = "<key>A</key><string>x</string>";
  const std::string b = "<key>B</key><array><integer>1</integer><true/></array>";
  // The parsed temporaries live until the end of the full expression, so the borrowed pointers
  // stay valid during the call.
  EXPECT_TRUE(PropertyListsEqual(Parse(Dict(a + b)).get(), Parse(Dict(b + a)).get()));
  // Each variant departs from a + b in one way: a missing key, a changed element, a shorter array,
  // swapped elements, a changed value, a renamed key and an extra key. The renamed one still has
  // two keys, so only looking up A reveals it.
  const std::string different[] = {
      Dict(a),
      Dict(a + "<key>B</key><array><integer>1</integer><false/></array>"),
      Dict(a + "<key>B</key><array><integer>1</integer></array>"),
      Dict(a + "<key>B</key><array><true/><integer>1</integer></array>"),
      Dict("<key>A</key><string>y</string>" + b),
      Dict("<key>C</key><string>x</string>" + b),
      Dict(a + b + "<key>C</key><string>x</string>"),
  };
  for (const std::string& other : different) {
    EXPECT_FALSE(PropertyListsEqual(Parse(Dict(a + b)).get(), Parse(other).get())) << other;
  }
}

TEST(PropertyListFileTest, ReplaceWithEmptyPlistCreatesNothingAndFollowsNoLink) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const fs::path absent = temp.GetPath() / "absent.plist";
  EXPECT_TRUE(ReplaceWithEmptyPlist(absent));
  EXPECT_FALSE(fs::exists(absent));

  const fs::path target = temp.GetPath() / "target.plist";
  ASSERT_TRUE(base::WriteFile(target, Dict("<key>A</key><true/>")));
  const fs::path link = temp.GetPath() / "link.plist";
  fs::create_symlink(target, link);
  ASSERT_TRUE(ReplaceWithEmptyPlist(link));
  EXPECT_FALSE(fs::is_symlink(link));
  // The target keeps its content, so the write replaced the link and did not go through it.
  EXPECT_EQ(base::ReadFileToString(target), Dict("<key>A</key><true/>"));
  PropertyList empty = ReadPropertyListFile(link);
  ASSERT_TRUE(empty);
  EXPECT_EQ(plist_get_node_type(empty.get()), PLIST_DICT);
  EXPECT_EQ(plist_dict_get_size(empty.get()), 0u);

  fs::create_directory(temp.GetPath() / "folder.plist");
  // A folder exists, so the missing-file success does not apply, and a file cannot be renamed over
  // it.
  EXPECT_FALSE(ReplaceWithEmptyPlist(temp.GetPath() / "folder.plist"));
}

}  // namespace
}  // namespace foundation
