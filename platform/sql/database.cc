/*
 * Owns one SQLite connection and the prepared statements compiled on it. Open hands the work to
 * OpenInternal and calls Close if any step fails, so a half-configured handle does not survive.
 * The cache holds one reference to each StatementRef and each Statement adds its own, so Close can
 * finalize the SQLite statements at once while the shared records live until their last holder
 * lets go. Close leaves error_message_ alone, which is how the reason outlasts a failed Open.
 */
#include "platform/sql/database.h"

#include <sqlite3.h>

#include "platform/sql/statement_ref.h"

namespace sql {

Database::Database() : Database(DatabaseOptions()) {}

Database::Database(DatabaseOptions options) : options_(options) {}

Database::~Database() {
  Close();
}

bool Database::Open(const std::filesystem::path& path) {
  if (db_) {
    error_message_ = "database already open";
    return false;
  }
  error_message_.clear();
  if (OpenInternal(path))
    return true;
  Close();
  return false;
}

bool Database::OpenInternal(const std::filesystem::path& path) {
  // NOMUTEX turns off SQLite's per-connection locking, so the one-thread rule must be kept by
  // callers.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    SetErrorFromDb();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);

  // Locking mode must precede the first access so that a write-ahead log keeps its index in
  // memory instead of a shared-memory file.
  if (options_.exclusive_locking && !Execute("PRAGMA locking_mode=EXCLUSIVE"))
    return false;
  // Must run before the journal mode is set: switching to WAL writes the file, and the page size
  // is then fixed.
  const std::string page_size = "PRAGMA page_size=" + std::to_string(options_.page_size);
  if (!Execute(page_size.c_str()))
    return false;
  // Reading the schema is what finds a file that is not a database, or one that is locked.
  if (!Execute("SELECT count(*) FROM sqlite_master"))
    return false;

  // The journal mode is stored in the file; set it either way so it follows the option.
  const char* journal_mode = options_.wal_mode ? "wal" : "delete";
  const std::string pragma = std::string("PRAGMA journal_mode=") + journal_mode;
  sqlite3_stmt* stmt = nullptr;
  bool set = false;
  if (sqlite3_prepare_v2(db_, pragma.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(stmt, 0);
    set = mode && std::string(reinterpret_cast<const char*>(mode)) == journal_mode;
  }
  if (!set)
    error_message_ =
        std::string("could not set journal mode ") + journal_mode + ": " + sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  if (!set)
    return false;
  return true;
}

void Database::Close() {
  for (auto& [id, ref] : statement_cache_) {
    sqlite3_finalize(ref->stmt);
    // Statements still holding this record now see themselves as invalid, and the record's
    // destructor finalizes null, which does nothing.
    ref->stmt = nullptr;
    ref->Release();
  }
  statement_cache_.clear();
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void Database::SetErrorFromDb() {
  error_message_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
}

bool Database::Execute(const char* sql) {
  if (!db_)
    return false;
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
    return true;
  error_message_ = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

Statement Database::GetCachedStatement(StatementID id, const char* sql) {
  if (!db_)
    return Statement();
  auto it = statement_cache_.find(id);
  if (it != statement_cache_.end()) {
    if (it->second->sql != sql)
      return Statement();
    return Statement(it->second);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK ||
      !stmt) {
    SetErrorFromDb();
    sqlite3_finalize(stmt);
    return Statement();
  }
  auto* ref = new internal::StatementRef(stmt, sql);
  // The count starts at 0; this is the cache's reference, and the returned Statement makes it 2.
  ref->AddRef();
  statement_cache_.emplace(id, ref);
  return Statement(ref);
}

}  // namespace sql
