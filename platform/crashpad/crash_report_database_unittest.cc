/*
 * Covers the settings parser, then the database on real temporary folders. The folder tests create
 * a database or place files by hand, open it again or list it, and check both the returned values
 * and what is left on disk.
 */
#include "platform/crashpad/crash_report_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"

namespace crashpad {
namespace {

namespace fs = std::filesystem;

TEST(CrashReportDatabaseTest, SettingsParseStrictly) {
  EXPECT_EQ(ParseSettings("uploads_enabled=1\n")->uploads_enabled, true);
  EXPECT_EQ(ParseSettings("uploads_enabled=0\n")->uploads_enabled, false);
  // In turn: empty text, no final newline, a value that is not a digit, a blank line, a repeated
  // setting, an unknown name and a leading space.
  for (const char* bad : {"", "uploads_enabled=1", "uploads_enabled=true\n",
                          "uploads_enabled=1\n\n", "uploads_enabled=1\nuploads_enabled=0\n",
                          "other=1\nuploads_enabled=1\n", " uploads_enabled=1\n"}) {
    EXPECT_FALSE(ParseSettings(bad)) << bad;
  }
}

TEST(CrashReportDatabaseTest, InitializeCreatesAndKeepsTheFlag) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  // Neither "a" nor "Crashpad" exists yet, so Initialize has to create the parent too.
  const fs::path path = temp.GetPath() / "a" / "Crashpad";
  {
    auto database = CrashReportDatabase::Initialize(path);
    ASSERT_TRUE(database);
    // Starts opposite to the expected value, so the check shows that the call wrote it.
    bool enabled = true;
    ASSERT_TRUE(database->GetSettings()->GetUploadsEnabled(&enabled));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(database->GetSettings()->SetUploadsEnabled(true));
  }
  // A second object on the same folder shows that the flag was stored in the file rather than in
  // memory.
  auto database = CrashReportDatabase::InitializeWithoutCreating(path);
  ASSERT_TRUE(database);
  bool enabled = false;
  ASSERT_TRUE(database->GetSettings()->GetUploadsEnabled(&enabled));
  EXPECT_TRUE(enabled);
  // Opened read-only.
  EXPECT_FALSE(database->GetSettings()->SetUploadsEnabled(false));
  // The refused write left the file as it was.
  EXPECT_EQ(base::ReadFileToString(path / kSettingsFileName), "uploads_enabled=1\n");
}

TEST(CrashReportDatabaseTest, OpeningWithoutCreatingMakesNothing) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  EXPECT_FALSE(CrashReportDatabase::InitializeWithoutCreating(temp.GetPath() / "absent"));
  EXPECT_FALSE(fs::exists(temp.GetPath() / "absent"));
  // The folder exists but has no settings file, and the attempt must not add one.
  EXPECT_FALSE(CrashReportDatabase::InitializeWithoutCreating(temp.GetPath()));
  EXPECT_TRUE(fs::is_empty(temp.GetPath()));

  // A settings file reached through a link is no database.
  const fs::path real = temp.GetPath() / "real";
  // The returned object is destroyed at the end of the statement; its files stay.
  ASSERT_TRUE(CrashReportDatabase::Initialize(real));
  const fs::path other = temp.GetPath() / "other";
  fs::create_directory(other);
  // The target is a valid settings file, so the link alone is the reason for the refusal.
  fs::create_symlink(real / kSettingsFileName, other / kSettingsFileName);
  EXPECT_FALSE(CrashReportDatabase::InitializeWithoutCreating(other));
}

TEST(CrashReportDatabaseTest, ListsReports) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  auto database = CrashReportDatabase::Initialize(temp.GetPath());
  ASSERT_TRUE(database);
  ASSERT_TRUE(base::WriteFile(temp.GetPath() / "completed" / "a.dmp", "x"));
  // An empty marker is enough to count "a" as uploaded.
  ASSERT_TRUE(base::WriteFile(temp.GetPath() / "completed" / "a.uploaded", ""));
  ASSERT_TRUE(base::WriteFile(temp.GetPath() / "completed" / "b.dmp", "x"));
  ASSERT_TRUE(base::WriteFile(temp.GetPath() / "pending" / "c.dmp", "x"));
  // Lacks the ".dmp" suffix and so must not be listed.
  ASSERT_TRUE(base::WriteFile(temp.GetPath() / "pending" / "notes.txt", "x"));
  std::vector<Report> completed;
  ASSERT_EQ(database->GetCompletedReports(&completed), CrashReportDatabase::kNoError);
  ASSERT_EQ(completed.size(), 2u);
  // Directory order is unspecified, so the reports are sorted before they are checked by index.
  std::sort(completed.begin(), completed.end(),
            [](const Report& a, const Report& b) { return a.uuid < b.uuid; });
  EXPECT_EQ(completed[0].uuid, "a");
  EXPECT_TRUE(completed[0].uploaded);
  EXPECT_FALSE(completed[1].uploaded);
  EXPECT_GT(completed[0].creation_time, 0);
  std::vector<Report> pending;
  ASSERT_EQ(database->GetPendingReports(&pending), CrashReportDatabase::kNoError);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].uuid, "c");

  // The database still holds its own folder open; only opening "pending" below it fails.
  fs::remove_all(temp.GetPath() / "pending");
  EXPECT_EQ(database->GetPendingReports(&pending), CrashReportDatabase::kFileSystemError);
}

}  // namespace
}  // namespace crashpad
