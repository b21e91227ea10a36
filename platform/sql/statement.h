// A prepared SQL statement borrowed from a sql::Database.
#ifndef PLATFORM_SQL_STATEMENT_H_
#define PLATFORM_SQL_STATEMENT_H_

#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace sql {

namespace internal {
struct StatementRef;
}

// Use on the thread that owns the database. Every call on an invalid statement fails
// harmlessly. A statement becomes invalid when its database closes.
class Statement {
 public:
  Statement();  // Invalid.
  // Shares `ref` (null: invalid).
  explicit Statement(internal::StatementRef* ref);
  // Resets with bindings cleared, so a cached statement is clean for its next user.
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool is_valid() const;

  // Binds `value` to the parameter at the 0-based `param_index` as UTF-8 text of its byte
  // length, copied by SQLite; an empty value is empty text, never NULL. False when the
  // statement is invalid or SQLite refuses the binding.
  bool BindString(int param_index, std::string_view value);

  // Steps once. True when a result row is ready to be read.
  bool Step();
  // Steps once. True when the statement ran to completion (no row, no error).
  bool Run();
  // SQLite's result code of the last Step or Run; 0 before any.
  int last_step_result() const { return last_step_result_; }

  // Makes the statement ready to run again, and drops its bindings when `clear_bound_vars`.
  void Reset(bool clear_bound_vars);

  // Column `column` (0-based) of the current row as UTF-8 text; NULL or no row reads empty.
  std::string ColumnString(int column) const;

 private:
  sqlite3_stmt* stmt() const;

  internal::StatementRef* ref_ = nullptr;
  int last_step_result_ = 0;
  bool needs_reset_ = false;  // Stepped or bound since the last full reset.
};

}  // namespace sql

#endif  // PLATFORM_SQL_STATEMENT_H_
