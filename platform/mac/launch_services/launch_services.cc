/*
 * Answers a registration by checking that the folder exists, unless a test object is in place to
 * record the call and perhaps set the status. That object is found through one process-wide
 * pointer guarded by a mutex. Each object puts back its predecessor, so nested ones must end in
 * reverse order.
 */
#include "platform/mac/launch_services/launch_services.h"

#include <mutex>
#include <system_error>
#include <utility>

namespace launch_services {
namespace {

using TestState = ScopedLSRegisterURLForTesting::State;

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

TestState*& Current() {
  static TestState* state = nullptr;
  return state;
}

}  // namespace

OSStatus LSRegisterURL(const std::filesystem::path& bundle, bool update) {
  {
    std::lock_guard<std::mutex> guard(Lock());
    if (TestState* state = Current()) {
      state->calls.emplace_back(bundle, update);
      // With no status set, the call is recorded and still gets the folder check.
      if (state->status)
        return *state->status;
    }
  }
  std::error_code error;
  return std::filesystem::is_directory(bundle, error) ? kNoErr : kFnfErr;
}

ScopedLSRegisterURLForTesting::ScopedLSRegisterURLForTesting(std::optional<OSStatus> status)
    : state_{status, {}} {
  std::lock_guard<std::mutex> guard(Lock());
  previous_ = std::exchange(Current(), &state_);
}

ScopedLSRegisterURLForTesting::~ScopedLSRegisterURLForTesting() {
  std::lock_guard<std::mutex> guard(Lock());
  Current() = previous_;
}

std::vector<std::pair<std::filesystem::path, bool>> ScopedLSRegisterURLForTesting::calls() const {
  std::lock_guard<std::mutex> guard(Lock());
  return state_.calls;
}

}  // namespace launch_services
