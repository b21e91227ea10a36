/*
 * Exercises the preference store through its public calls: nested names, fallback to defaults,
 * files and change notices. The store has no call that saves, so the file test writes the JSON
 * itself before each load. Defaults belong to one store object, which is why they are registered
 * again after a reload when a test expects them.
 */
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

  // The file does not exist yet, so this covers the empty start.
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
  // This new store has no registered default, so the 1 can only come from the file.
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
  // One closing brace is missing, so the parse fails and the 4 must not survive.
  ASSERT_TRUE(base::WriteFile(file, R"({"session":{"restore_on_startup":4})"));
  prefs = PrefService::LoadFromFile(file);
  // The handler refers to the local vector, so it is removed before that vector goes away.
  logging::SetLogMessageHandler(nullptr);
  EXPECT_EQ(logged.size(), 1u);
  // Neither the 4 in the file nor the earlier default of 5 applies: nothing was loaded or
  // registered here, which leaves 0.
  EXPECT_EQ(prefs->GetInteger("session.restore_on_startup"), 0);
}

}  // namespace

namespace {

TEST(PrefServiceTest, TextsWideIntegersAndValues) {
  PrefService prefs;
  prefs.RegisterStringPref("gcm.category", "fallback");
  prefs.RegisterInt64Pref("seed", 7);
  EXPECT_EQ(prefs.GetString("gcm.category"), "fallback");
  EXPECT_EQ(prefs.GetInt64("seed"), 7);
  // The registered 7 is only a default, so no stored value is found.
  EXPECT_EQ(prefs.GetUserValue("seed"), nullptr);

  prefs.SetString("gcm.category", "com.example");
  // This number does not fit in 32 bits, so narrowing on the way in or out would show.
  prefs.SetInt64("seed", INT64_C(-9000000000));
  prefs.SetValue("overrides", nlohmann::json::array({{{"id", 1}}}));
  EXPECT_EQ(prefs.GetString("gcm.category"), "com.example");
  EXPECT_EQ(prefs.GetInt64("seed"), INT64_C(-9000000000));
  ASSERT_NE(prefs.GetUserValue("overrides"), nullptr);
  EXPECT_TRUE(prefs.GetUserValue("overrides")->is_array());
  // A value of another type reads as the default.
  prefs.SetInteger("gcm.category", 3);
  EXPECT_EQ(prefs.GetString("gcm.category"), "fallback");
}

TEST(PrefServiceTest, ObserversHearChangesOfTheirNameOnly) {
  PrefService prefs;
  int heard = 0, heard_other = 0;
  const int id = prefs.AddPrefObserver("a.b", [&] { ++heard; });
  // The object under "a" changes whenever "a.b" does, yet this observer must stay silent because
  // names are compared whole.
  prefs.AddPrefObserver("a", [&] { ++heard_other; });
  prefs.SetValue("a.b", nlohmann::json::array({1}));
  prefs.SetValue("a.b", nlohmann::json::array({1}));  // unchanged: no call
  prefs.SetValue("a.b", nlohmann::json::array({2}));
  prefs.SetInteger("a.c", 1);
  // Two calls: from nothing to [1], and from [1] to [2]. The repeated [1] and the sibling "a.c"
  // add none.
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(heard_other, 0);
  prefs.RemovePrefObserver(id);
  prefs.SetValue("a.b", nlohmann::json::array());
  EXPECT_EQ(heard, 2);
}

}  // namespace
