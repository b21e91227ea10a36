// VelmoraStorageService: a profile's persistent store of string values under string keys.
#ifndef COMPONENTS_VELMORA_VELMORA_STORAGE_SERVICE_H_
#define COMPONENTS_VELMORA_VELMORA_STORAGE_SERVICE_H_

#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/once_callback.h"
#include "platform/keyed_service/keyed_service.h"
#include "platform/sql/database.h"
#include "platform/sql/statement_id.h"

// What a read hands to its caller: the key asked for and its newest stored value.
struct StorageEntry {
  std::string name;
  std::string value;
};

// The database's file name in the profile folder.
inline constexpr char kVelmoraStorageDbFileName[] = "velmora_storage_db";

// Every write adds a row, so a key may have many; its value is that of its newest row. Rows
// are never deleted. Use on the UI thread only; every call runs SQL on the file synchronously.
class VelmoraStorageService : public KeyedService {
 public:
  // The statements' cache keys and texts. Stored files depend on the table's exact shape.
  static constexpr char kStatementFile[] = "velmora_storage_service";
  static constexpr sql::StatementID kCreateTableId{kStatementFile, 21};
  static constexpr sql::StatementID kWriteId{kStatementFile, 33};
  static constexpr sql::StatementID kReadId{kStatementFile, 47};
  static constexpr char kCreateTableSql[] =
      "CREATE TABLE IF NOT EXISTS velmora_keys (id INTEGER PRIMARY KEY AUTOINCREMENT, name "
      "VARCHAR, value VARCHAR);";
  static constexpr char kWriteSql[] = "REPLACE INTO velmora_keys (name, value) VALUES(?, ?);";
  static constexpr char kReadSql[] =
      "SELECT value FROM velmora_keys WHERE name=? ORDER BY id DESC LIMIT 1;";

  // Opens (creating when missing) the database at `db_path` and its table. A database that
  // cannot be opened is logged once as an error; the service then reads and writes nothing.
  explicit VelmoraStorageService(const std::filesystem::path& db_path);
  ~VelmoraStorageService() override;

  // When `key` has a row: runs `callback` with {key, newest value} before returning, and
  // answers true. False when it has none or the read failed; `callback` is then not run.
  bool Get(const std::string& key, base::OnceCallback<void(StorageEntry)> callback) {
    sql::Statement statement(db_.GetCachedStatement(kReadId, kReadSql));
    bool found = false;
    StorageEntry entry;
    if (statement.is_valid() && statement.BindString(0, key) && statement.Step()) {
      found = true;
      entry.name = key;
      entry.value = statement.ColumnString(0);
    }
    statement.Reset(/*clear_bound_vars=*/true);
    if (found)
      std::move(callback).Run(std::move(entry));
    return found;
  }

  // Adds the row {key, value}. True only when the row was stored.
  bool Set(const std::string& key, const std::string& value) {
    sql::Statement statement(db_.GetCachedStatement(kWriteId, kWriteSql));
    // A failed binding would leave NULL in its place: store nothing then.
    const bool stored = statement.is_valid() && statement.BindString(0, key) &&
                        statement.BindString(1, value) && statement.Run();
    statement.Reset(/*clear_bound_vars=*/true);
    return stored;
  }

 private:
  sql::Database db_;
};

#endif  // COMPONENTS_VELMORA_VELMORA_STORAGE_SERVICE_H_
