/*
 * Binds, steps and reads a prepared statement through a counted reference to the record it shares
 * with the database's cache. Calls fetch the SQLite handle from that record through stmt(), so
 * once Close has nulled it they do nothing. needs_reset_ notes that this object has used the
 * shared handle, and its destructor resets the handle only then.
 */
#include "platform/sql/statement.h"

#include <sqlite3.h>

#include <utility>

#include "platform/sql/statement_ref.h"

namespace sql {

Statement::Statement() = default;

Statement::Statement(internal::StatementRef* ref) : ref_(ref) {
  if (ref_)
    ref_->AddRef();
}

Statement::~Statement() {
  // Must come before Release, which may delete the record that Reset reads.
  if (needs_reset_)
    Reset(/*clear_bound_vars=*/true);
  if (ref_)
    ref_->Release();
}

Statement::Statement(Statement&& other) noexcept
    : ref_(std::exchange(other.ref_, nullptr)),
      last_step_result_(other.last_step_result_),
      needs_reset_(std::exchange(other.needs_reset_, false)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The destructor of old resets and releases the statement held until now.
    Statement old(std::move(*this));
    ref_ = std::exchange(other.ref_, nullptr);
    last_step_result_ = other.last_step_result_;
    needs_reset_ = std::exchange(other.needs_reset_, false);
  }
  return *this;
}

sqlite3_stmt* Statement::stmt() const {
  return ref_ ? ref_->stmt : nullptr;
}

bool Statement::is_valid() const {
  return stmt() != nullptr;
}

bool Statement::BindString(int param_index, std::string_view value) {
  if (!is_valid())
    return false;
  // A null pointer would bind NULL; empty text needs a real (empty) buffer.
  const char* data = value.data() ? value.data() : "";
  needs_reset_ = true;
  // SQLite numbers parameters from 1, so index 0 becomes 1.
  return sqlite3_bind_text64(stmt(), param_index + 1, data, value.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::Step() {
  if (!is_valid())
    return false;
  needs_reset_ = true;
  last_step_result_ = sqlite3_step(stmt());
  return last_step_result_ == SQLITE_ROW;
}

bool Statement::Run() {
  if (!is_valid())
    return false;
  needs_reset_ = true;
  last_step_result_ = sqlite3_step(stmt());
  return last_step_result_ == SQLITE_DONE;
}

void Statement::Reset(bool clear_bound_vars) {
  if (!is_valid())
    return;
  sqlite3_reset(stmt());
  // A reset that keeps the bindings leaves needs_reset_ set, so the destructor still clears them.
  if (clear_bound_vars) {
    sqlite3_clear_bindings(stmt());
    needs_reset_ = false;
  }
}

std::string Statement::ColumnString(int column) const {
  if (!is_valid())
    return std::string();
  const unsigned char* text = sqlite3_column_text(stmt(), column);
  if (!text)
    return std::string();
  // Asked after the text, so it is the UTF-8 byte count, and embedded NULs are kept.
  const int size = sqlite3_column_bytes(stmt(), column);
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

}  // namespace sql
