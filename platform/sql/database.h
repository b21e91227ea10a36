// sql::Database: one SQLite connection with fixed options and a statement cache.
#ifndef PLATFORM_SQL_DATABASE_H_
#define PLATFORM_SQL_DATABASE_H_

#include <filesystem>
#include <map>
#include <string>

#include "platform/sql/sql_features.h"
#include "platform/sql/statement.h"
#include "platform/sql/statement_id.h"

struct sqlite3;

namespace sql {

struct DatabaseOptions {
  // Holds the file's locks from first use until the database closes, so no other connection
  // can write it meanwhile (nor read it after the first write).
  bool exclusive_locking = true;
  // Write-ahead log instead of a rollback journal; follows the feature when the options are
  // made.
  bool wal_mode = base::FeatureList::IsEnabled(features::kEnableWALModeByDefault);
  // Page size of a newly created file, in bytes.
  int page_size = 4096;
};

// Use on one thread. Closes itself when destroyed.
class Database {
 public:
  Database();  // Default options.
  explicit Database(DatabaseOptions options);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the file at `path`, creating it when missing, and applies the options. False when
  // the file cannot be opened or used as a database (the reason is GetErrorMessage()); the
  // handle then stays closed. False as well when already open.
  [[nodiscard]] bool Open(const std::filesystem::path& path);

  // Finalizes every statement (their Statement objects become invalid) and closes the file.
  void Close();

  bool is_open() const { return db_ != nullptr; }
  const DatabaseOptions& options() const { return options_; }

  // SQLite's message for the latest failure of Open, Execute or statement preparation.
  const std::string& GetErrorMessage() const { return error_message_; }

  // Runs `sql`, which may hold several statements, to completion. False on any error.
  bool Execute(const char* sql);

  // The statement cached under `id`, prepared from `sql` on its first use. Invalid when the
  // database is closed, `sql` does not compile (nothing is cached then) or `id` was first used
  // with another text. Every Statement of one id shares one prepared statement: use one at a
  // time.
  Statement GetCachedStatement(StatementID id, const char* sql);

 private:
  bool OpenInternal(const std::filesystem::path& path);
  void SetErrorFromDb();

  DatabaseOptions options_;
  sqlite3* db_ = nullptr;
  std::string error_message_;
  std::map<StatementID, internal::StatementRef*> statement_cache_;  // One reference each.
};

}  // namespace sql

#endif  // PLATFORM_SQL_DATABASE_H_
