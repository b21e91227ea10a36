// A dotted version number ("129.0.6668.1"): one or more decimal components.
#ifndef PLATFORM_BASE_VERSION_H_
#define PLATFORM_BASE_VERSION_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class Version {
 public:
  // An invalid version.
  Version() = default;
  // Valid only when the whole text is components of decimal digits joined by single dots, each
  // fitting 32 bits.
  explicit Version(std::string_view text);

  bool IsValid() const { return !components_.empty(); }
  // The components joined by dots, or "invalid".
  std::string GetString() const;
  const std::vector<uint32_t>& components() const { return components_; }

 private:
  std::vector<uint32_t> components_;
};

}  // namespace base

#endif  // PLATFORM_BASE_VERSION_H_
