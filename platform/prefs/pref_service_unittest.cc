#include "platform/prefs/pref_service.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/scoped_temp_dir.h"

namespace {

TEST(PrefServiceTest, DottedNamesReadNestedObjects) {
  base::ScopedTempDir temp_dir;
  ASSERT_TRUE(temp_dir.CreateUniqueTempDir());
  const std::filesystem::path file = temp_dir.GetPath() / "Preferences";

  std::unique_ptr<PrefService> prefs = PrefService::LoadFromFile(file);
  prefs->RegisterIntegerPref("session.restore_on_startup", 5);
  EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 5);
  prefs->SetInteger("session.restore_on_startup", 1);
  prefs->SetBoolean("was.restarted", true);
  EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 1);
  EXPECT_TRUE(prefs->GetBoolean("was.restarted"));

  ASSERT_TRUE(
      base::WriteFile(file, R"({"session":{"restore_on_startup":1},"was":{"restarted":true}})"));
  prefs = PrefService::LoadFromFile(file);
  EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 1);
  EXPECT_TRUE(prefs->GetBoolean("was.restarted"));

  // A value of the wrong type reads as the default; a broken file starts empty.
  ASSERT_TRUE(base::WriteFile(file, R"({"session":{"restore_on_startup":"1"}})"));
  prefs = PrefService::LoadFromFile(file);
  prefs->RegisterIntegerPref("session.restore_on_startup", 5);
  EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 5);
  std::vector<std::string> logged;
  logging::SetLogMessageHandler([&logged](logging::LogSeverity, int, const std::string& text) {
    logged.push_back(text);
    return true;
  });
  ASSERT_TRUE(base::WriteFile(file, R"({"session":{"restore_on_startup":4})"));
  prefs = PrefService::LoadFromFile(file);
  logging::SetLogMessageHandler(nullptr);
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 0);
}

}  // namespace
