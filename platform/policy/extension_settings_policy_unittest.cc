/*
 * Builds a binary property list with one proper settings dictionary and one entry of the wrong
 * kind, then checks that loading keeps only the first. It also covers an unset key, a missing file
 * and the path made from a domain.
 */
#include "platform/policy/extension_settings_policy.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <stdlib.h>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"

namespace policy {
namespace {

TEST(ExtensionSettingsPolicyTest, ReadsManagedPreferencesPlist) {
  base::ScopedTempDir temp_dir;
  ASSERT_TRUE(temp_dir.CreateUniqueTempDir());
  const std::filesystem::path file = temp_dir.GetPath() / "com.example.plist";

  plist_t root = plist_new_dict();
  plist_t settings = plist_new_dict();
  plist_t one = plist_new_dict();
  // Setting an item hands its node to the dictionary, so the single plist_free on the root
  // releases the whole tree.
  plist_dict_set_item(one, "toolbar_pin", plist_new_string("force_pinned"));
  plist_dict_set_item(settings, "aaaabbbbccccddddeeeeffffgggghhhh", one);
  plist_dict_set_item(settings, "ignored", plist_new_string("not a dictionary"));
  plist_dict_set_item(root, "ExtensionSettings", settings);
  char* data = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &data, &length);
  plist_free(root);
  // The length is passed explicitly because a binary property list contains zero bytes.
  ASSERT_TRUE(base::WriteFile(file, std::string(data, length)));
  // The serialized buffer is separate from the tree and outlives it, so it needs its own release.
  free(data);

  ExtensionSettings policy = ExtensionSettings::LoadFromManagedPreferences(file);
  EXPECT_EQ(policy.extension_ids(), std::vector<std::string>{"aaaabbbbccccddddeeeeffffgggghhhh"});
  EXPECT_EQ(policy.GetString("aaaabbbbccccddddeeeeffffgggghhhh", "toolbar_pin"), "force_pinned");
  EXPECT_EQ(policy.GetString("aaaabbbbccccddddeeeeffffgggghhhh", "other"), std::nullopt);
  EXPECT_TRUE(ExtensionSettings::LoadFromManagedPreferences(file.string() + ".missing")
                  .extension_ids()
                  .empty());
  EXPECT_EQ(ManagedPreferencesPath("com.Velmora.Velmora"),
            "/Library/Managed Preferences/com.Velmora.Velmora.plist");
}

}  // namespace
}  // namespace policy
