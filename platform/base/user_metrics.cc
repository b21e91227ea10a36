#include "platform/base/user_metrics.h"

#include <mutex>

namespace base {
namespace {

using Counts = std::map<std::string, int, std::less<>>;

struct Store {
  std::mutex lock;
  Counts counts;
};

Store& GetStore() {
  static Store* store = new Store;
  return *store;
}

Counts Snapshot() {
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  return store.counts;
}

int Count(const Counts& counts, std::string_view action) {
  auto it = counts.find(action);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

void RecordAction(std::string_view action) {
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  ++store.counts[std::string(action)];
}

UserActionTester::UserActionTester() : start_(Snapshot()) {}

int UserActionTester::GetActionCount(std::string_view action) const {
  return Count(Snapshot(), action) - Count(start_, action);
}

}  // namespace base
