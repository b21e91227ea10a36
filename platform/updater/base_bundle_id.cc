#include "platform/updater/base_bundle_id.h"

#include <atomic>
#include <forward_list>
#include <mutex>
#include <string>

namespace updater {
namespace {

std::atomic<const char*> g_override{nullptr};

std::mutex& CopiesLock() {
  static std::mutex lock;
  return lock;
}

// Every override ever set, kept for the life of the process because readers may hold its text.
// Guarded by CopiesLock().
std::forward_list<std::string>& Copies() {
  static auto* copies = new std::forward_list<std::string>();
  return *copies;
}

}  // namespace

void SetBaseBundleIdentifierOverride(std::optional<std::string_view> identifier) {
  if (!identifier) {
    g_override.store(nullptr);
    return;
  }
  std::lock_guard<std::mutex> hold(CopiesLock());
  Copies().emplace_front(*identifier);
  g_override.store(Copies().front().c_str());
}

const char* BaseBundleIdentifierOverride() {
  return g_override.load();
}

}  // namespace updater
