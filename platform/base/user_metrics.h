// User actions as the platform's code records them. They stay in this process: nothing is stored or
// uploaded.
#ifndef PLATFORM_BASE_USER_METRICS_H_
#define PLATFORM_BASE_USER_METRICS_H_

#include <map>
#include <string>
#include <string_view>

namespace base {

// Counts one occurrence of the named action. Thread-safe.
void RecordAction(std::string_view action);

// The actions recorded since it was made.
class UserActionTester {
 public:
  UserActionTester();
  UserActionTester(const UserActionTester&) = delete;
  UserActionTester& operator=(const UserActionTester&) = delete;

  int GetActionCount(std::string_view action) const;

 private:
  std::map<std::string, int, std::less<>> start_;
};

}  // namespace base

#endif  // PLATFORM_BASE_USER_METRICS_H_
