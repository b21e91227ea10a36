/*
 * Checks that a managed policy file reaches its provider as JSON and that path variables expand
 * inside longer paths. Files and search folders live in temporary directories, while the login and
 * host names come from the running system, so the expected strings are put together at run time.
 */
#include "platform/policy/policy_provider.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/search_paths.h"
#include "platform/policy/policy_path_parser.h"

namespace policy {
namespace {

TEST(PolicyLoaderMacTest, LoadsTheManagedPolicyFile) {
  base::ScopedTempDir temp_dir;
  ASSERT_TRUE(temp_dir.CreateUniqueTempDir());
  const std::filesystem::path file = temp_dir.GetPath() / "com.example.App.plist";
  ASSERT_TRUE(base::WriteFile(
      file,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>UserDataDir</key><string>/Volumes/Data</string><key>Flag</key><true/></dict></plist>"));
  AsyncPolicyProvider provider(std::make_unique<PolicyLoaderMac>("com.example.App", file));
  EXPECT_EQ(provider.LoadPolicies(),
            nlohmann::json({{"UserDataDir", "/Volumes/Data"}, {"Flag", true}}));
  // The empty path returns before any read and the missing file fails in the read, yet both must
  // give an empty object.
  for (const std::filesystem::path& none : {std::filesystem::path(), temp_dir.GetPath() / "gone"}) {
    PolicyLoaderMac loader("com.example.App", none);
    EXPECT_EQ(loader.Load(), nlohmann::json::object()) << none;
  }
}

TEST(PolicyPathParserTest, ExpandsVariables) {
  base::ScopedTempDir temp_dir;
  ASSERT_TRUE(temp_dir.CreateUniqueTempDir());
  // Stays in scope for the whole test, so "${users}" resolves below the temporary root instead of
  // the real folder.
  foundation::ScopedSearchPathOverrideForTesting folders(temp_dir.GetPath() / "home",
                                                         temp_dir.GetPath() / "root");
  const std::string login = foundation::CurrentLoginName();
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
  const std::string users = (temp_dir.GetPath() / "root/Users").string();
  // Besides plain text and adjacent variables, the table covers unknown and unterminated names. In
  // the last case the first "$" is copied, "${users}" is replaced, and the spare "}" is copied.
  struct Case {
    const char* value;
    std::string expected;
  } cases[] = {
      {"/Volumes/Data", "/Volumes/Data"},
      {"${users}/${user_name}/Velmora", users + "/" + login + "/Velmora"},
      {"/data/${machine_name}/${user_name}${user_name}",
       "/data/" + std::string(host) + "/" + login + login},
      {"${unknown}/${user_name", "${unknown}/${user_name"},
      {"$${users}}", "$" + users + "}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(path_parser::ExpandPathVariables(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace policy
