// The process's at-exit stack: callbacks registered while an AtExitManager lives run when it
// is destroyed (or ProcessCallbacksNow is called), newest first.
#ifndef PLATFORM_BASE_AT_EXIT_H_
#define PLATFORM_BASE_AT_EXIT_H_

#include <vector>

#include "platform/base/once_callback.h"

namespace base {

// Create one on the stack of main() (tests: of a fixture). A newer manager shadows an older
// one until it is destroyed; callbacks go to the newest. Thread-safe.
class AtExitManager {
 public:
  AtExitManager();
  ~AtExitManager();  // Runs this manager's callbacks, newest first.
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;

  // Pushes `callback` on the newest manager's stack. False when no manager exists: the
  // callback is then destroyed unrun and an error is logged.
  static bool RegisterCallback(OnceClosure callback);

  // Runs and pops the newest manager's callbacks, newest first, including any that a running
  // callback registers.
  static void ProcessCallbacksNow();

 private:
  std::vector<OnceClosure> stack_;
  AtExitManager* next_manager_;
};

// Same as AtExitManager::RegisterCallback.
inline bool RegisterAtExitCallback(OnceClosure callback) {
  return AtExitManager::RegisterCallback(std::move(callback));
}

}  // namespace base

#endif  // PLATFORM_BASE_AT_EXIT_H_
