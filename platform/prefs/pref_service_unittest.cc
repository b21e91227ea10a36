#include "platform/prefs/pref_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"

namespace {

TEST(PrefServiceTest, DottedNamesPersistAsNestedObjects) {
  char name[] = "/tmp/pref_service_unittest.XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::filesystem::path root = name;
  const std::filesystem::path file = root / "Preferences";
  {
    std::unique_ptr<PrefService> prefs = PrefService::LoadFromFile(file);
    prefs->RegisterIntegerPref("session.restore_on_startup", 5);
    EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 5);
    EXPECT_FALSE(prefs->HasPrefPath("session.restore_on_startup"));
    prefs->SetInteger("session.restore_on_startup", 1);
    prefs->SetBoolean("was.restarted", true);
    ASSERT_TRUE(prefs->CommitPendingWrite());
  }
  EXPECT_EQ(
      nlohmann::json::parse(*base::ReadFileToString(file)),
      nlohmann::json::parse(R"({"session":{"restore_on_startup":1},"was":{"restarted":true}})"));
  std::unique_ptr<PrefService> again = PrefService::LoadFromFile(file);
  EXPECT_EQ(again->GetInteger("session.restore_on_startup"), 1);
  EXPECT_TRUE(again->GetBoolean("was.restarted"));

  // A value of the wrong type reads as the default; a broken file starts empty.
  ASSERT_TRUE(base::WriteFile(file, R"({"session":{"restore_on_startup":"1"}})"));
  again = PrefService::LoadFromFile(file);
  again->RegisterIntegerPref("session.restore_on_startup", 5);
  EXPECT_EQ(again->GetInteger("session.restore_on_startup"), 5);
  logging::SetLogMessageHandler([](logging::LogSeverity, int, const std::string&) { return true; });
  ASSERT_TRUE(base::WriteFile(file, "{broken"));
  again = PrefService::LoadFromFile(file);
  logging::SetLogMessageHandler(nullptr);
  EXPECT_FALSE(again->HasPrefPath("session"));
  std::filesystem::remove_all(root);
}

}  // namespace
