// Reads both property lists back out of the built helper, as the system reads them when it blesses
// and loads the helper, and compares them with the values they must hold.
#include <plist/plist.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/mac/bundle/embedded_section.h"

namespace {

struct PlistDeleter {
  void operator()(plist_t plist) const { plist_free(plist); }
};
using ScopedPlist = std::unique_ptr<void, PlistDeleter>;

// Returns null when the section is missing or its text does not parse, so callers assert the
// result before using it. The checks inside are EXPECTs because ASSERT cannot be used in a
// function that returns a value.
ScopedPlist Section(const char* name) {
  std::optional<std::string> data = mac::ReadExecutableSection(PRIVILEGED_HELPER_PATH, name);
  if (!data)
    return nullptr;
  EXPECT_EQ(data->back(), '\0') << "the section ends with its terminator";
  // All trailing zero bytes go, not just one terminator, so the parser gets the text alone.
  while (!data->empty() && data->back() == '\0')
    data->pop_back();
  EXPECT_EQ(data->rfind("<?xml", 0), 0u) << "an XML property list";
  plist_t plist = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &plist);
  return ScopedPlist(plist);
}

// A missing key or a node of another type gives a marker text, so the comparison fails with a
// readable message and no null pointer reaches the string.
std::string Text(plist_t node) {
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING)
    return "<not a string>";
  char* value = nullptr;
  plist_get_string_val(node, &value);
  std::string text = value;
  // plist_get_string_val hands over a new C string, which is freed once text has its own copy.
  free(value);
  return text;
}

// The keys of `dict` in the order the list holds them.
std::vector<std::string> Keys(plist_t dict) {
  std::vector<std::string> keys;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(dict, &iter);
  while (true) {
    char* key = nullptr;
    plist_t value = nullptr;
    // The end of the dictionary shows as a null value. The value belongs to the dictionary and is
    // not freed, while the key is a copy for the caller to free.
    plist_dict_next_item(dict, iter, &key, &value);
    if (value == nullptr)
      break;
    keys.push_back(key);
    free(key);
  }
  free(iter);
  return keys;
}

TEST(EmbeddedPlistsTest, InfoPlistNamesTheHelperAndItsClients) {
  ScopedPlist info = Section("__info_plist");
  ASSERT_TRUE(info);
  ASSERT_EQ(plist_get_node_type(info.get()), PLIST_DICT);
  EXPECT_EQ(plist_dict_get_size(info.get()), 6u);
  EXPECT_EQ(Keys(info.get()), (std::vector<std::string>{
                                  "CFBundleIdentifier", "CFBundleInfoDictionaryVersion",
                                  "CFBundleName", "CFBundlePackageType", "CFBundleVersion",
                                  "SMAuthorizedClients"}));
  // The values are written out and not taken from privileged_helper_constants.h, so changing a
  // constant there fails here until both agree.
  const std::pair<const char*, const char*> kStrings[] = {
      {"CFBundleIdentifier", "com.Velmora.Velmora.UpdaterPrivilegedHelper"},
      {"CFBundleInfoDictionaryVersion", "6.0"},
      {"CFBundleName", "VelmoraUpdaterPrivilegedHelper"},
      {"CFBundlePackageType", "APPL"},
      {"CFBundleVersion", "3.0"},
  };
  for (const auto& [key, value] : kStrings)
    EXPECT_EQ(Text(plist_dict_get_item(info.get(), key)), value) << key;
  // Nodes from plist_dict_get_item belong to the list, so clients is not freed and is valid only
  // while info lives.
  plist_t clients = plist_dict_get_item(info.get(), "SMAuthorizedClients");
  ASSERT_NE(clients, nullptr);
  ASSERT_EQ(plist_get_node_type(clients), PLIST_ARRAY);
  std::vector<std::string> requirements;
  for (uint32_t i = 0; i < plist_array_get_size(clients); ++i)
    requirements.push_back(Text(plist_array_get_item(clients, i)));
  EXPECT_EQ(requirements, (std::vector<std::string>{
                              "identifier \"com.Velmora.Velmora\"",
                              "identifier \"com.Velmora.Velmora.beta\"",
                              "identifier \"com.Velmora.Velmora.canary\"",
                              "identifier \"com.Velmora.Velmora.dev\"",
                          }));
}

TEST(EmbeddedPlistsTest, LaunchdPlistOffersTheMachService) {
  ScopedPlist job = Section("__launchd_plist");
  ASSERT_TRUE(job);
  ASSERT_EQ(plist_get_node_type(job.get()), PLIST_DICT);
  EXPECT_EQ(plist_dict_get_size(job.get()), 3u);
  EXPECT_EQ(Keys(job.get()),
            (std::vector<std::string>{"Label", "ProgramArguments", "MachServices"}));
  EXPECT_EQ(Text(plist_dict_get_item(job.get(), "Label")),
            "com.Velmora.Velmora.UpdaterPrivilegedHelper");
  plist_t arguments = plist_dict_get_item(job.get(), "ProgramArguments");
  ASSERT_NE(arguments, nullptr);
  // The key has to be there with an empty array; a missing key fails the assertion above.
  EXPECT_EQ(plist_get_node_type(arguments), PLIST_ARRAY);
  EXPECT_EQ(plist_array_get_size(arguments), 0u);
  plist_t services = plist_dict_get_item(job.get(), "MachServices");
  ASSERT_NE(services, nullptr);
  ASSERT_EQ(plist_get_node_type(services), PLIST_DICT);
  EXPECT_EQ(plist_dict_get_size(services), 1u);
  // The service has the same name as the label, and StartHelperListener listens under it, so the
  // three must change together.
  plist_t service = plist_dict_get_item(services, "com.Velmora.Velmora.UpdaterPrivilegedHelper");
  ASSERT_NE(service, nullptr);
  ASSERT_EQ(plist_get_node_type(service), PLIST_BOOLEAN);
  // Starts at 0, so the check passes only if the call really stored a true value.
  uint8_t value = 0;
  plist_get_bool_val(service, &value);
  EXPECT_TRUE(value);
}

}  // namespace
