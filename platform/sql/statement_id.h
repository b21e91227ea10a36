// The key of a statement in a database's statement cache: a source file name and a line.
#ifndef PLATFORM_SQL_STATEMENT_ID_H_
#define PLATFORM_SQL_STATEMENT_ID_H_

#include <cstring>

namespace sql {

class StatementID {
 public:
  // `source_file` must outlive the id (a string literal).
  constexpr StatementID(const char* source_file, int source_line)
      : source_file_(source_file), source_line_(source_line) {}

  const char* source_file() const { return source_file_; }
  int source_line() const { return source_line_; }

  // Orders by line, then by the file name's text.
  bool operator<(const StatementID& other) const {
    if (source_line_ != other.source_line_)
      return source_line_ < other.source_line_;
    return std::strcmp(source_file_, other.source_file_) < 0;
  }
  bool operator==(const StatementID& other) const {
    return source_line_ == other.source_line_ && std::strcmp(source_file_, other.source_file_) == 0;
  }

 private:
  const char* source_file_;
  int source_line_;
};

}  // namespace sql

#define SQL_FROM_HERE ::sql::StatementID(__FILE__, __LINE__)

#endif  // PLATFORM_SQL_STATEMENT_ID_H_
