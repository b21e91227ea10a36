// Internal to platform/sql: the prepared statement that a Database's cache and its Statements
// share.
#ifndef PLATFORM_SQL_STATEMENT_REF_H_
#define PLATFORM_SQL_STATEMENT_REF_H_

#include <sqlite3.h>

#include <string>

namespace sql::internal {

// Reference counted without atomics: the database and its statements live on one thread.
struct StatementRef {
  StatementRef(sqlite3_stmt* prepared, std::string text) : stmt(prepared), sql(std::move(text)) {}
  StatementRef(const StatementRef&) = delete;
  StatementRef& operator=(const StatementRef&) = delete;

  void AddRef() { ++ref_count; }
  void Release() {
    if (--ref_count == 0)
      delete this;
  }

  sqlite3_stmt* stmt;  // Null once the database has closed.
  const std::string sql;
  int ref_count = 0;

 private:
  ~StatementRef() { sqlite3_finalize(stmt); }
};

}  // namespace sql::internal

#endif  // PLATFORM_SQL_STATEMENT_REF_H_
