/*
 * Writes through the service's Set and Get, then inspects the resulting SQLite file directly. The
 * inspection helpers open a connection of their own, and the service locks the file for as long as
 * it lives, so a test has to call Close before Query or StoredRows. The fixture holds one service
 * at a time and can reopen the same path to see what persisted. Failures are told apart by the
 * return values and by the number of error lines captured in the log.
 */
#include "components/velmora/velmora_storage_service.h"

#include <sqlite3.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/feature_list.h"
#include "platform/base/logging.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/sql/sql_features.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// Runs `sql` on its own connection to `path`; each result row comes back as its columns joined
// with "|", NULL written as "<null>". Gives nullopt (and the error) when SQLite fails.
std::optional<Rows> Query(const fs::path& path, const std::string& sql, int* result = nullptr) {
  sqlite3* db = nullptr;
  Rows rows;
  // The create flag lets a test prepare a database before any service has opened it.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // Compiles only the first statement of the text; anything after it would be ignored. A trigger
  // with its inner semicolons is one statement.
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  // Entered with SQLITE_OK after a good prepare. A failed open or prepare skips the loop and keeps
  // its error code; a full run leaves SQLITE_DONE.
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
      break;
    std::string row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      // The byte count keeps text with embedded zeros whole. Columns 1, 'text' and NULL become
      // "1|text|<null>".
      row +=
          (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text),
                                               static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                                 : std::string("<null>"));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (result)
    *result = rc;
  if (rc != SQLITE_DONE) {
    // Marks the running test as failed, so this helper does not suit a query that is expected to
    // fail.
    ADD_FAILURE() << "sqlite3 on " << path << ": " << sqlite3_errstr(rc) << " for " << sql;
    return std::nullopt;
  }
  return rows;
}

// The handler captures this object, so the destructor removes it before the lines go away. Use one
// at a time: a second would replace the first one's handler.
class ErrorLog {
 public:
  ErrorLog() {
    logging::SetLogMessageHandler([this](logging::LogSeverity severity, int, const std::string& t) {
      if (severity >= logging::LOGGING_ERROR)
        lines.push_back(t);
      return true;
    });
  }
  ~ErrorLog() { logging::SetLogMessageHandler(nullptr); }
  std::vector<std::string> lines;
};

class VelmoraStorageServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    db_path_ = dir_ / kVelmoraStorageDbFileName;
  }
  void TearDown() override { service_.reset(); }

  VelmoraStorageService& Open() {
    // The new service is constructed before the old one is released, so call Close first when
    // reopening the same file, or the old lock is still held.
    service_ = std::make_unique<VelmoraStorageService>(db_path_);
    return *service_;
  }
  void Close() { service_.reset(); }

  // The entry that Get handed to its callback, or nullopt when it ran none. Also checks that
  // Get's answer agrees with whether the callback ran.
  std::optional<StorageEntry> Read(const std::string& key) {
    // The entry is copied inside the callback, so the result does not depend on how long the
    // reference stays valid.
    std::optional<StorageEntry> seen;
    int runs = 0;
    const bool found = service_->Get(key, [&](const StorageEntry& entry) {
      ++runs;
      seen = entry;
    });
    EXPECT_EQ(found, runs == 1);
    EXPECT_LE(runs, 1);
    return seen;
  }
  std::optional<std::string> ReadValue(const std::string& key) {
    auto entry = Read(key);
    if (!entry)
      return std::nullopt;
    EXPECT_EQ(entry->name, key);
    return entry->value;
  }

  // The typeof columns tell empty text from an empty blob, which would otherwise print alike.
  std::optional<Rows> StoredRows() {
    return Query(db_path_,
                 "SELECT id, typeof(name), name, typeof(value), value FROM velmora_keys "
                 "ORDER BY id");
  }

  base::ScopedTempDir temp_dir_;
  fs::path dir_;
  fs::path db_path_;
  std::unique_ptr<VelmoraStorageService> service_;
};

TEST_F(VelmoraStorageServiceTest, EveryWriteAddsARowAndReadsGiveTheNewest) {
  VelmoraStorageService& service = Open();
  EXPECT_TRUE(service.Set("color", "red"));
  EXPECT_TRUE(service.Set("color", "blue"));
  EXPECT_TRUE(service.Set("size", "large"));
  EXPECT_EQ(ReadValue("color"), "blue");
  EXPECT_EQ(ReadValue("size"), "large");
  Close();
  EXPECT_EQ(StoredRows(),
            (Rows{"1|text|color|text|red", "2|text|color|text|blue", "3|text|size|text|large"}));
}

// Empty text shows as nothing between the bars, as in "1|text||text|"; a NULL would appear as
// "null|<null>".
TEST_F(VelmoraStorageServiceTest, EmptyKeyAndValueAreStoredAsEmptyText) {
  VelmoraStorageService& service = Open();
  EXPECT_TRUE(service.Set("", ""));
  EXPECT_EQ(ReadValue(""), "");
  EXPECT_TRUE(service.Set("", "after"));
  EXPECT_EQ(ReadValue(""), "after");
  Close();
  EXPECT_EQ(StoredRows(), (Rows{"1|text||text|", "2|text||text|after"}));
}

TEST_F(VelmoraStorageServiceTest, KeysAreComparedExactlyByteForByte) {
  // The explicit length keeps the zero byte and the x after it; built from the bare literal, the
  // string would stop at the zero and repeat "key".
  const std::string keys[] = {"Key", "key", "KEY", "key ", std::string("key\0x", 5), "ключ"};
  VelmoraStorageService& service = Open();
  for (const std::string& key : keys)
    ASSERT_TRUE(service.Set(key, "value of " + key));
  for (const std::string& key : keys)
    EXPECT_EQ(ReadValue(key), "value of " + key);
  EXPECT_EQ(ReadValue("kEy"), std::nullopt);
  // These four bytes are one longer than "key" and one shorter than the stored five-byte key, so a
  // comparison that stops at a zero or matches a prefix would wrongly find something.
  EXPECT_EQ(ReadValue(std::string("key\0", 4)), std::nullopt);
}

TEST_F(VelmoraStorageServiceTest, MissingKeyRunsNoCallbackAndReleasesIt) {
  Open().Set("present", "1");
  auto bound = std::make_shared<int>(0);
  // The only strong reference moves into the callback, so the weak one expires exactly when the
  // unrun callback is destroyed.
  std::weak_ptr<int> watch = bound;
  EXPECT_FALSE(service_->Get(
      "absent",
      base::BindOnce([](std::shared_ptr<int>, const StorageEntry&) { FAIL(); }, std::move(bound))));
  EXPECT_TRUE(watch.expired());
}

TEST_F(VelmoraStorageServiceTest, NullValueWrittenByOthersReadsAsEmptyText) {
  Open();
  Close();
  // An INSERT gives no rows, but the optional then holds an empty list and counts as true; only an
  // SQLite failure gives nullopt.
  ASSERT_TRUE(Query(db_path_, "INSERT INTO velmora_keys (name, value) VALUES ('k', NULL)"));
  Open();
  EXPECT_EQ(ReadValue("k"), "");
}

TEST_F(VelmoraStorageServiceTest, FileFormat) {
  Open();  // No reads or writes: the table exists anyway.
  Close();
  // Compares the stored schema text itself, so even a changed type word or column order fails.
  EXPECT_EQ(Query(db_path_, "SELECT type, name, sql FROM sqlite_master ORDER BY name"),
            (Rows{"table|sqlite_sequence|CREATE TABLE sqlite_sequence(name,seq)",
                  "table|velmora_keys|CREATE TABLE velmora_keys (id INTEGER PRIMARY KEY "
                  "AUTOINCREMENT, name VARCHAR, value VARCHAR)"}));
  EXPECT_EQ(Query(db_path_, "PRAGMA page_size"), (Rows{"4096"}));
  EXPECT_EQ(Query(db_path_, "PRAGMA journal_mode"), (Rows{"delete"}));
}

TEST_F(VelmoraStorageServiceTest, RowsSurviveReopeningAndIdsAreNeverReused) {
  Open().Set("a", "1");
  service_->Set("b", "2");
  Close();
  // Removes the highest id. Because of AUTOINCREMENT SQLite remembers 2 and gives the next row 3;
  // a plain integer key would hand out 2 again.
  ASSERT_TRUE(Query(db_path_, "DELETE FROM velmora_keys WHERE id = 2"));
  Open().Set("c", "3");
  EXPECT_EQ(ReadValue("a"), "1");
  Close();
  EXPECT_EQ(Query(db_path_, "SELECT id, name FROM velmora_keys ORDER BY id"), (Rows{"1|a", "3|c"}));
}

TEST_F(VelmoraStorageServiceTest, DatabaseIsLockedForOthersWhileTheServiceLives) {
  Open().Set("k", "v");
  int result = 0;
  {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db_path_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // SQLite does not read the file when opening it, so the open above succeeds and the lock is
    // met only by this first statement.
    result = sqlite3_exec(other, "SELECT * FROM velmora_keys", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  EXPECT_EQ(result, SQLITE_BUSY);
  Close();
  EXPECT_EQ(StoredRows(), (Rows{"1|text|k|text|v"}));
}

TEST_F(VelmoraStorageServiceTest, JournalFollowsTheFeatureAtConstruction) {
  // The mode is kept in the file, so the second round opens a database left in write-ahead mode
  // and must turn it back to a rollback journal.
  for (const bool wal : {true, false}) {
    SCOPED_TRACE(wal ? "write-ahead log" : "rollback journal");
    {
      // The override ends before the first Set, so the mode seen below must have been chosen
      // during construction.
      base::ScopedFeatureOverrideForTesting feature(sql::features::kEnableWALModeByDefault, wal);
      Open();
    }
    ASSERT_TRUE(service_->Set("k", wal ? "wal" : "rollback"));
    EXPECT_EQ(fs::exists(db_path_.string() + "-wal"), wal);
    // A connection that locks the file exclusively keeps the write-ahead index in its own memory
    // and needs no shared-memory file.
    EXPECT_FALSE(fs::exists(db_path_.string() + "-shm"));
    Close();
    EXPECT_EQ(Query(db_path_, "PRAGMA journal_mode"), (Rows{wal ? "wal" : "delete"}));
  }
  Open();
  EXPECT_EQ(ReadValue("k"), "rollback");
}

TEST_F(VelmoraStorageServiceTest, UnopenableDatabaseIsLoggedOnceAndStoresNothing) {
  const fs::path not_a_database = dir_ / "not_a_database";
  // Long enough to hold a database header but without SQLite's signature, so SQLite rejects it.
  const std::string garbage(8192, 'g');
  std::ofstream(not_a_database) << garbage;
  struct Case {
    const char* what;
    fs::path path;
  } cases[] = {
      {"missing folder", dir_ / "missing" / kVelmoraStorageDbFileName},
      {"a folder", dir_},
      {"not a database", not_a_database},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorLog log;
    // Open reads the fixture's path, so each case redirects it here.
    db_path_ = c.path;
    VelmoraStorageService& service = Open();
    EXPECT_FALSE(service.Set("k", "v"));
    EXPECT_EQ(Read("k"), std::nullopt);
    EXPECT_FALSE(service.Set("k", "again"));
    Close();
    // One line covers the failed open and the three calls after it.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.path.string()), std::string::npos) << log.lines[0];
  }
  // The failed opens must leave the disk as it was: no folder made, no foreign file overwritten.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  std::ifstream in(not_a_database);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(VelmoraStorageServiceTest, FailingStatementsStoreNothingAndSaySo) {
  // A table of another shape: the creation is skipped and no statement compiles.
  ASSERT_TRUE(Query(db_path_, "CREATE TABLE velmora_keys (name TEXT)"));
  {
    ErrorLog log;
    VelmoraStorageService& service = Open();
    EXPECT_FALSE(service.Set("k", "v"));
    EXPECT_EQ(Read("k"), std::nullopt);
    Close();
    // Statement failures are told only by the return values, unlike a failed open.
    EXPECT_TRUE(log.lines.empty());
  }
  // Starts afresh, so that the next Open creates the table in its proper shape.
  fs::remove(db_path_);

  // Writes that the file refuses while reads still work.
  Open().Set("k", "old");
  Close();
  ASSERT_TRUE(Query(db_path_,
                    "CREATE TRIGGER refuse BEFORE INSERT ON velmora_keys "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  VelmoraStorageService& service = Open();
  // This insert compiles but is aborted by the trigger when it runs, so the earlier row stays the
  // newest.
  EXPECT_FALSE(service.Set("k", "new"));
  EXPECT_EQ(ReadValue("k"), "old");
  Close();
  EXPECT_EQ(Query(db_path_, "SELECT count(*) FROM velmora_keys"), (Rows{"1"}));
}

}  // namespace
