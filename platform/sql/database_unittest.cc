/*
 * Runs Database and Statement against real SQLite files in a temporary folder made for each test.
 * DatabaseTest judges results from outside the object under test, by reading raw header bytes or
 * by opening a second connection, so several tests close their Database in an inner block first to
 * release its locks. StatementTest builds on it with an already open database and an empty
 * two-column table, and covers binding, stepping, resetting, caching and what is left of a
 * Statement after Close.
 */
#include "platform/sql/database.h"

#include <sqlite3.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/feature_list.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/sql/sql_features.h"

namespace sql {
namespace {

namespace fs = std::filesystem;

class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    path_ = dir_ / "test_db";
  }

  // Reads the file's header bytes [offset, offset + 2).
  int HeaderBytes(int offset) const {
    std::ifstream in(path_, std::ios::binary);
    // The buffer limits offset to 98; bytes missing from a short file read as zero.
    std::string header(100, '\0');
    in.read(header.data(), header.size());
    // SQLite stores header numbers big-endian: bytes 0x10 0x00 give 0x10 << 8 = 4096. The casts
    // keep bytes above 0x7F from being sign-extended.
    return (static_cast<unsigned char>(header[offset]) << 8) |
           static_cast<unsigned char>(header[offset + 1]);
  }

  // Runs `sql` on a second, independent connection; gives SQLite's result code.
  int RunOnOtherConnection(const std::string& sql, std::string* first_column = nullptr) const {
    sqlite3* other = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database. No
    // busy timeout is set, so a lock is reported at once as SQLITE_BUSY.
    int rc = sqlite3_open_v2(path_.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      rc = sqlite3_prepare_v2(other, sql.c_str(), -1, &stmt, nullptr);
      if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        // The text belongs to the statement, so it is copied out before the finalize below frees
        // it.
        if (rc == SQLITE_ROW && first_column)
          *first_column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      }
      sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, because SQLite can return a handle along with the error.
    sqlite3_close(other);
    return rc;
  }

  base::ScopedTempDir temp_dir_;
  fs::path dir_;
  fs::path path_;
};

TEST_F(DatabaseTest, DefaultOptions) {
  Database db;
  EXPECT_TRUE(db.options().exclusive_locking);
  EXPECT_FALSE(db.options().wal_mode);
  EXPECT_EQ(db.options().page_size, 4096);
  // The default for wal_mode is evaluated each time a DatabaseOptions is built, so db above keeps
  // false and only a Database made after the override sees true.
  base::ScopedFeatureOverrideForTesting wal(features::kEnableWALModeByDefault, true);
  EXPECT_TRUE(Database().options().wal_mode);
}

TEST_F(DatabaseTest, RollbackJournalByDefaultAndPageSizeOnTheFile) {
  {
    Database db;
    ASSERT_TRUE(db.Open(path_)) << db.GetErrorMessage();
    ASSERT_TRUE(db.Execute("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a');"));
    EXPECT_FALSE(fs::exists(path_.string() + "-wal"));
  }
  // In the SQLite file format the page size sits at offset 16, and the write and read versions are
  // the single bytes at 18 and 19.
  EXPECT_EQ(HeaderBytes(16), 4096);
  EXPECT_EQ(HeaderBytes(18), 0x0101);  // Legacy (rollback journal) read and write versions.
  std::string mode;
  EXPECT_EQ(RunOnOtherConnection("PRAGMA journal_mode", &mode), SQLITE_ROW);
  EXPECT_EQ(mode, "delete");
}

TEST_F(DatabaseTest, PageSizeOptionIsAppliedToNewFiles) {
  DatabaseOptions options;
  options.page_size = 8192;
  {
    Database db(options);
    ASSERT_TRUE(db.Open(path_));
    ASSERT_TRUE(db.Execute("CREATE TABLE t (x TEXT);"));
  }
  // The bytes on disk are 0x20 0x00, and 0x20 << 8 is 8192.
  EXPECT_EQ(HeaderBytes(16), 8192);
}

TEST_F(DatabaseTest, WriteAheadLogWhenTheFeatureIsOnAndBackWhenItIsOff) {
  {
    base::ScopedFeatureOverrideForTesting wal(features::kEnableWALModeByDefault, true);
    Database db;
    ASSERT_TRUE(db.Open(path_)) << db.GetErrorMessage();
    ASSERT_TRUE(db.Execute("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a');"));
    EXPECT_TRUE(fs::exists(path_.string() + "-wal"));
    // Exclusive locking keeps the log's index in memory: no shared-memory file.
    EXPECT_FALSE(fs::exists(path_.string() + "-shm"));
  }
  // Version 2 in both bytes marks a write-ahead log file. The mode is kept in the file, so it is
  // still there after the connection has closed.
  EXPECT_EQ(HeaderBytes(18), 0x0202);
  {
    // Built after the override's scope has ended, so its options ask for "delete"; opening alone
    // converts the file back, and the row written through the log must survive that.
    Database db;
    ASSERT_TRUE(db.Open(path_)) << db.GetErrorMessage();
  }
  EXPECT_EQ(HeaderBytes(18), 0x0101);
  std::string value;
  EXPECT_EQ(RunOnOtherConnection("SELECT x FROM t", &value), SQLITE_ROW);
  EXPECT_EQ(value, "a");
}

TEST_F(DatabaseTest, ExclusiveLockingKeepsOtherConnectionsOutUntilClose) {
  Database db;
  ASSERT_TRUE(db.Open(path_));
  // The write matters: in exclusive mode a connection that has only read keeps a shared lock,
  // which still lets others read. After a write it keeps the exclusive lock even once the
  // transaction has committed.
  ASSERT_TRUE(db.Execute("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a');"));
  EXPECT_EQ(RunOnOtherConnection("SELECT x FROM t"), SQLITE_BUSY);
  db.Close();
  EXPECT_EQ(RunOnOtherConnection("SELECT x FROM t"), SQLITE_ROW);
}

TEST_F(DatabaseTest, WithoutExclusiveLockingOthersMayReadBetweenWrites) {
  DatabaseOptions options;
  options.exclusive_locking = false;
  Database db(options);
  ASSERT_TRUE(db.Open(path_));
  ASSERT_TRUE(db.Execute("CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a');"));
  // db is still open here; in normal locking mode its lock was dropped when the INSERT committed.
  EXPECT_EQ(RunOnOtherConnection("SELECT x FROM t"), SQLITE_ROW);
}

TEST_F(DatabaseTest, OpenFailures) {
  const fs::path not_a_database = dir_ / "text_file";
  // A full page of text without SQLite's header string, so the file can be opened but not read as
  // a database.
  std::ofstream(not_a_database) << std::string(4096, 'x');
  const fs::path directory = dir_ / "folder";
  fs::create_directory(directory);
  const fs::path locked = dir_ / "locked_db";
  Database holder;
  ASSERT_TRUE(holder.Open(locked));
  ASSERT_TRUE(holder.Execute("CREATE TABLE t (x TEXT);"));  // Now holds the write lock.

  // The first two cases fail in sqlite3_open_v2 itself. The last two get a handle and fail only
  // when OpenInternal's statements touch the file, so they also check that Open closes a handle it
  // had already obtained.
  struct Case {
    const char* what;
    fs::path path;
  } cases[] = {
      {"missing folder", dir_ / "missing" / "db"},
      {"a folder", directory},
      {"not a database", not_a_database},
      {"locked by another connection", locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Database db;
    EXPECT_FALSE(db.Open(c.path));
    EXPECT_FALSE(db.is_open());
    EXPECT_FALSE(db.GetErrorMessage().empty());
    // After a failed Open the object must act as closed: both calls return early on the null
    // handle.
    EXPECT_FALSE(db.GetCachedStatement(SQL_FROM_HERE, "SELECT 1").is_valid());
    EXPECT_FALSE(db.Execute("SELECT 1"));
  }
  // Opening may create the file but not the folders leading to it.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(DatabaseTest, OpenTwiceFails) {
  Database db;
  ASSERT_TRUE(db.Open(path_));
  // The refusal comes before anything is touched, so the first connection stays usable.
  EXPECT_FALSE(db.Open(path_));
  EXPECT_TRUE(db.is_open());
}

class StatementTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(db_.Open(path_));
    // Columns declared without a type convert nothing, so typeof() later reports just what was
    // bound.
    ASSERT_TRUE(db_.Execute("CREATE TABLE t (a, b);"));
  }

  // typeof() and byte length of both columns of the only row of t: "type:length type:length".
  std::string StoredTypesAndLengths() {
    // The casts to BLOB make length() count bytes. On text it counts characters up to the first
    // NUL, so "a\0b" would give 1 instead of 3.
    Statement statement(db_.GetCachedStatement(
        SQL_FROM_HERE,
        "SELECT typeof(a) || ':' || length(CAST(a AS BLOB)) || ' ' || typeof(b) || ':' || "
        "length(CAST(b AS BLOB)) FROM t"));
    EXPECT_TRUE(statement.Step());
    return statement.ColumnString(0);
  }

  // Declared in the derived fixture, so it is destroyed, and the file closed, before the base's
  // temp_dir_ goes.
  Database db_;
};

TEST_F(StatementTest, BindStringStoresTextOfTheExactByteLength) {
  Statement insert(db_.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO t VALUES (?, ?)"));
  ASSERT_TRUE(insert.is_valid());
  EXPECT_TRUE(insert.BindString(0, std::string_view()));  // Null data pointer, empty view.
  // The explicit length is needed, since a view made from the bare literal would end at the NUL.
  EXPECT_TRUE(insert.BindString(1, std::string_view("a\0b", 3)));
  EXPECT_TRUE(insert.Run());
  // Had the first value been bound as NULL, the whole concatenation would be NULL and read back as
  // an empty string.
  EXPECT_EQ(StoredTypesAndLengths(), "text:0 text:3");
}

TEST_F(StatementTest, BoundTextIsCopiedAtBindingTime) {
  Statement insert(db_.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO t VALUES (?, 1)"));
  {
    std::string temporary = "copied";
    ASSERT_TRUE(insert.BindString(0, temporary));
    // Same length as "copied", so the old buffer is overwritten in place; a binding that had kept
    // the pointer would insert XXXXXX.
    temporary.assign("XXXXXX");
  }
  ASSERT_TRUE(insert.Run());
  Statement select(db_.GetCachedStatement(SQL_FROM_HERE, "SELECT a FROM t"));
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnString(0), "copied");
}

TEST_F(StatementTest, ResetClearsBindingsOnlyWhenAsked) {
  const StatementID id = SQL_FROM_HERE;
  const char* sql = "INSERT INTO t VALUES (?, 'row')";
  {
    Statement insert(db_.GetCachedStatement(id, sql));
    ASSERT_TRUE(insert.BindString(0, "kept"));
    ASSERT_TRUE(insert.Run());
    insert.Reset(/*clear_bound_vars=*/false);
    ASSERT_TRUE(insert.Run());
    insert.Reset(/*clear_bound_vars=*/true);
    ASSERT_TRUE(insert.Run());
  }
  Statement count(db_.GetCachedStatement(
      SQL_FROM_HERE, "SELECT count(a) || '/' || count(*) FROM t WHERE b = 'row'"));
  ASSERT_TRUE(count.Step());
  // The first two runs store "kept", as the reset between them leaves the binding in place. The
  // third runs with it cleared and stores NULL, which count(a) skips and count(*) counts: 2/3.
  EXPECT_EQ(count.ColumnString(0), "2/3");
}

TEST_F(StatementTest, ColumnStringReadsNullAsEmptyAndStepReportsRowsAndCompletion) {
  ASSERT_TRUE(db_.Execute("INSERT INTO t VALUES (NULL, 'b');"));
  Statement select(db_.GetCachedStatement(SQL_FROM_HERE, "SELECT a, b FROM t"));
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnString(0), "");
  EXPECT_EQ(select.ColumnString(1), "b");
  EXPECT_FALSE(select.Step());
  EXPECT_EQ(select.last_step_result(), SQLITE_DONE);

  ASSERT_TRUE(db_.Execute("CREATE TABLE u (x UNIQUE); INSERT INTO u VALUES ('dup');"));
  Statement insert(db_.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO u VALUES ('dup')"));
  EXPECT_FALSE(insert.Run());
  // The specific code, not plain SQLITE_CONSTRAINT, appears because OpenInternal turns on extended
  // result codes.
  EXPECT_EQ(insert.last_step_result(), SQLITE_CONSTRAINT_UNIQUE);
}

TEST_F(StatementTest, CacheIsKeyedByIdAndKeepsOnlyCompiledStatements) {
  const StatementID id("some_file", 12);
  // Table later does not exist yet, so the text cannot compile.
  EXPECT_FALSE(db_.GetCachedStatement(id, "SELECT x FROM later").is_valid());
  EXPECT_FALSE(db_.GetErrorMessage().empty());
  ASSERT_TRUE(db_.Execute("CREATE TABLE later (x); INSERT INTO later VALUES ('v');"));
  // The failed text was not cached: the same id compiles now.
  {
    Statement select(db_.GetCachedStatement(id, "SELECT x FROM later"));
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnString(0), "v");
  }
  // Reused from the cache, reset by the previous user.
  {
    // A separately built id finds the same entry, because ids compare by line and file text.
    Statement select(db_.GetCachedStatement(StatementID("some_file", 12), "SELECT x FROM later"));
    // The table has one row and the earlier user already stepped onto it. Without the reset in
    // that Statement's destructor, this step would report completion instead of a row.
    ASSERT_TRUE(select.Step());
  }
  // The id is taken by another text, so the request is refused and the cached statement is not
  // replaced.
  EXPECT_FALSE(db_.GetCachedStatement(id, "SELECT 1").is_valid());
  EXPECT_TRUE(db_.GetCachedStatement(StatementID("other_file", 12), "SELECT 1").is_valid());
}

TEST_F(StatementTest, StatementsBecomeInvalidWhenTheDatabaseCloses) {
  Statement select(db_.GetCachedStatement(SQL_FROM_HERE, "SELECT * FROM t"));
  ASSERT_TRUE(select.is_valid());
  db_.Close();
  // The Statement's own reference keeps the shared record alive after Close, so these calls read a
  // null handle rather than freed memory.
  EXPECT_FALSE(select.is_valid());
  EXPECT_FALSE(select.Step());
  EXPECT_FALSE(select.BindString(0, "x"));
  EXPECT_EQ(select.ColumnString(0), "");
}

}  // namespace
}  // namespace sql
