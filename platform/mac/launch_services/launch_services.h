// Stand-in for Launch Services' registration of an application bundle. It keeps what it was asked
// in this process, so tests can read it, and answers what a test told it to.
#ifndef PLATFORM_MAC_LAUNCH_SERVICES_LAUNCH_SERVICES_H_
#define PLATFORM_MAC_LAUNCH_SERVICES_LAUNCH_SERVICES_H_

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace launch_services {

using OSStatus = int;
inline constexpr OSStatus kNoErr = 0;
// The bundle does not exist.
inline constexpr OSStatus kFnfErr = -43;

// Registers the bundle at `bundle`; `update` re-reads one registered before. kNoErr, kFnfErr for a
// missing folder, or the status a test set.
OSStatus LSRegisterURL(const std::filesystem::path& bundle, bool update);

// While it lives, records every registration and, when `status` is set, answers it instead. A
// nested one takes over until it ends.
class ScopedLSRegisterURLForTesting {
 public:
  explicit ScopedLSRegisterURLForTesting(std::optional<OSStatus> status = std::nullopt);
  ~ScopedLSRegisterURLForTesting();
  ScopedLSRegisterURLForTesting(const ScopedLSRegisterURLForTesting&) = delete;
  ScopedLSRegisterURLForTesting& operator=(const ScopedLSRegisterURLForTesting&) = delete;

  // (bundle, update) of each call, oldest first.
  std::vector<std::pair<std::filesystem::path, bool>> calls() const;

  struct State {
    std::optional<OSStatus> status;
    std::vector<std::pair<std::filesystem::path, bool>> calls;
  };

 private:
  State state_;
  State* previous_;
};

}  // namespace launch_services

#endif  // PLATFORM_MAC_LAUNCH_SERVICES_LAUNCH_SERVICES_H_
