/*
 * Counts samples in one process-wide map keyed by name and sample, behind a mutex. A tester copies
 * the map when it is built and later subtracts that copy from a fresh one, so it reports only what
 * was recorded in between.
 */
#include "platform/base/histograms.h"

#include <mutex>

namespace base {
namespace {

using Counts = std::map<std::pair<std::string, int>, int>;

struct Store {
  std::mutex lock;
  Counts counts;
};

Store& GetStore() {
  // Allocated once and never deleted, so samples can still be recorded while static objects are
  // destroyed at exit.
  static Store* store = new Store;
  return *store;
}

Counts Snapshot() {
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  return store.counts;
}

int Count(const Counts& counts, const std::string& name, int sample) {
  auto it = counts.find({name, sample});
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

void UmaHistogramEnumeration(std::string_view name, int sample) {
  Store& store = GetStore();
  std::lock_guard<std::mutex> hold(store.lock);
  ++store.counts[{std::string(name), sample}];
}

HistogramTester::HistogramTester() : start_(Snapshot()) {}

int HistogramTester::GetBucketCount(std::string_view name, int sample) const {
  const std::string key(name);
  return Count(Snapshot(), key, sample) - Count(start_, key, sample);
}

int HistogramTester::GetTotalCount(std::string_view name) const {
  int total = 0;
  for (const auto& [bucket, count] : Snapshot()) {
    if (bucket.first == name)
      total += count - Count(start_, bucket.first, bucket.second);
  }
  return total;
}

}  // namespace base
