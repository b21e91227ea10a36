/*
 * Keeps the managers in a chain through next_manager_, each with its own list of callbacks.
 * Registration and processing both act on the head of the chain, and one mutex guards the head and
 * the lists. Managers must be destroyed in the reverse order of their creation.
 */
#include "platform/base/at_exit.h"

#include <mutex>

#include "platform/base/logging.h"

namespace base {
namespace {

// Built on first use, so it is ready even for a caller that runs during static initialization.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

AtExitManager* g_top_manager = nullptr;  // Guarded by Lock().

}  // namespace

AtExitManager::AtExitManager() {
  std::lock_guard<std::mutex> hold(Lock());
  next_manager_ = g_top_manager;
  g_top_manager = this;
}

AtExitManager::~AtExitManager() {
  // Done before taking the lock, since the call takes the same non-recursive mutex.
  ProcessCallbacksNow();
  std::lock_guard<std::mutex> hold(Lock());
  if (g_top_manager != this)
    LOG(FATAL) << "AtExitManager destroyed out of order";
  g_top_manager = next_manager_;
}

bool AtExitManager::RegisterCallback(OnceClosure callback) {
  {
    std::lock_guard<std::mutex> hold(Lock());
    if (g_top_manager) {
      g_top_manager->stack_.push_back(std::move(callback));
      return true;
    }
  }
  LOG(ERROR) << "No AtExitManager: an at-exit callback will not run";
  return false;
}

void AtExitManager::ProcessCallbacksNow() {
  for (;;) {
    OnceClosure callback;
    {
      std::lock_guard<std::mutex> hold(Lock());
      if (!g_top_manager || g_top_manager->stack_.empty())
        return;
      callback = std::move(g_top_manager->stack_.back());
      g_top_manager->stack_.pop_back();
    }
    // Run unlocked: a callback may register further callbacks.
    std::move(callback).Run();
  }
}

}  // namespace base
