// The named parameters that a child process's sandbox profile is compiled with, in the order they
// were set.
#ifndef PLATFORM_MAC_SANDBOX_SEATBELT_PARAMETERS_H_
#define PLATFORM_MAC_SANDBOX_SEATBELT_PARAMETERS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox {

// Seatbelt's boolean values.
inline constexpr char kSeatbeltTrue[] = "TRUE";
inline constexpr char kSeatbeltFalse[] = "FALSE";

class SeatbeltParameters {
 public:
  // Adds one parameter; false, and nothing changes, when the name is empty or already set.
  bool Set(std::string_view name, std::string_view value);
  // The parameters in the order they were set.
  const std::vector<std::pair<std::string, std::string>>& parameters() const { return parameters_; }

 private:
  std::vector<std::pair<std::string, std::string>> parameters_;
};

}  // namespace sandbox

#endif  // PLATFORM_MAC_SANDBOX_SEATBELT_PARAMETERS_H_
