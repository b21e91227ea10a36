#include "platform/mac/launch_services/launch_services.h"

#include <mutex>
#include <system_error>

namespace launch_services {
namespace {

struct TestState {
  std::optional<OSStatus> status;
  std::vector<std::pair<std::filesystem::path, bool>> calls;
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

TestState*& State() {
  static TestState* state = nullptr;
  return state;
}

}  // namespace

OSStatus LSRegisterURL(const std::filesystem::path& bundle, bool update) {
  {
    std::lock_guard<std::mutex> guard(Lock());
    if (TestState* state = State()) {
      state->calls.emplace_back(bundle, update);
      if (state->status)
        return *state->status;
    }
  }
  std::error_code error;
  return std::filesystem::is_directory(bundle, error) ? kNoErr : kFnfErr;
}

ScopedLSRegisterURLForTesting::ScopedLSRegisterURLForTesting(std::optional<OSStatus> status) {
  std::lock_guard<std::mutex> guard(Lock());
  State() = new TestState{status, {}};
}

ScopedLSRegisterURLForTesting::~ScopedLSRegisterURLForTesting() {
  std::lock_guard<std::mutex> guard(Lock());
  delete State();
  State() = nullptr;
}

std::vector<std::pair<std::filesystem::path, bool>> ScopedLSRegisterURLForTesting::calls() const {
  std::lock_guard<std::mutex> guard(Lock());
  return State()->calls;
}

}  // namespace launch_services
