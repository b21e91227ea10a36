// VelmoraStorageService::Set and Get against raw sqlite3 running the same statements with the
// same options on the same kind of file, and Get of a key whose only row is the oldest as the
// table grows. Prints the ratio of each pair after the run.
//
// Files live in a fresh folder under $TMPDIR (or /tmp). Run: build/bench/velmora_storage_benchmark

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "components/velmora/velmora_storage_service.h"
#include "platform/base/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Check(int rc, int expected, sqlite3* db, const char* what) {
  if (rc != expected)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The reference: sqlite3 on its own, with the options and statements the service uses.
class RawStore {
 public:
  explicit RawStore(const fs::path& path) {
    Check(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          SQLITE_OK, db_, "open");
    Check(sqlite3_exec(db_,
                       "PRAGMA locking_mode=EXCLUSIVE; PRAGMA page_size=4096; "
                       "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode=delete;",
                       nullptr, nullptr, nullptr),
          SQLITE_OK, db_, "options");
    Check(sqlite3_exec(db_, VelmoraStorageService::kCreateTableSql, nullptr, nullptr, nullptr),
          SQLITE_OK, db_, "create");
    Prepare(VelmoraStorageService::kWriteSql, &write_);
    Prepare(VelmoraStorageService::kReadSql, &read_);
  }
  ~RawStore() {
    sqlite3_finalize(write_);
    sqlite3_finalize(read_);
    sqlite3_close(db_);
  }

  bool Set(const std::string& key, const std::string& value) {
    sqlite3_bind_text64(write_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_text64(write_, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    const bool stored = sqlite3_step(write_) == SQLITE_DONE;
    sqlite3_reset(write_);
    sqlite3_clear_bindings(write_);
    return stored;
  }

  void Execute(const char* sql) {
    Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK, db_, sql);
  }

  bool Get(const std::string& key, StorageEntry* entry) {
    sqlite3_bind_text64(read_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    const bool found = sqlite3_step(read_) == SQLITE_ROW;
    if (found) {
      entry->name = key;
      const unsigned char* text = sqlite3_column_text(read_, 0);
      entry->value.assign(text ? reinterpret_cast<const char*>(text) : "",
                          static_cast<size_t>(sqlite3_column_bytes(read_, 0)));
    }
    sqlite3_reset(read_);
    sqlite3_clear_bindings(read_);
    return found;
  }

 private:
  void Prepare(const char* sql, sqlite3_stmt** stmt) {
    Check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr), SQLITE_OK,
          db_, sql);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* write_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

// Fills a new database file: first the row of "old key", then `rows - 1` rows of other keys
// (1000 distinct ones, each written several times once the table is large). One transaction,
// for speed; the rows are the same as from single writes.
void Populate(const fs::path& path, int64_t rows) {
  RawStore store(path);
  store.Execute("BEGIN");
  store.Set("old key", "old value");
  for (int64_t i = 1; i < rows; ++i)
    store.Set("key " + std::to_string(i % 1000), "value " + std::to_string(i));
  store.Execute("COMMIT");
}

class Folder {
 public:
  Folder() {
    if (!dir_.CreateUniqueTempDir())
      throw std::runtime_error("cannot create a temporary folder");
  }
  fs::path db() const { return dir_.GetPath() / kVelmoraStorageDbFileName; }

 private:
  base::ScopedTempDir dir_;
};

// The service behind RawStore's interface, used as the API uses it.
class ServiceStore {
 public:
  explicit ServiceStore(const fs::path& path) : service_(path) {}

  bool Set(const std::string& key, const std::string& value) { return service_.Set(key, value); }
  bool Get(const std::string& key, StorageEntry* entry) {
    return service_.Get(key, [entry](StorageEntry found) { *entry = std::move(found); });
  }

 private:
  VelmoraStorageService service_;
};

template <typename Store>
void BM_Set(benchmark::State& state) {
  Folder folder;
  Store store(folder.db());
  int64_t i = 0;
  for (auto _ : state) {
    if (!store.Set("key " + std::to_string(i % 100), "value " + std::to_string(i)))
      state.SkipWithError("write failed");
    ++i;
  }
}

// Reads `key` again and again from a file of `rows` rows made by Populate.
template <typename Store>
void ReadRepeatedly(benchmark::State& state, int64_t rows, const std::string& key) {
  Folder folder;
  Populate(folder.db(), rows);
  Store store(folder.db());
  StorageEntry entry;
  for (auto _ : state) {
    if (!store.Get(key, &entry))
      state.SkipWithError("no row");
    benchmark::DoNotOptimize(entry.value.data());
  }
}

template <typename Store>
void BM_Get(benchmark::State& state) {
  ReadRepeatedly<Store>(state, 1000, "key 999");
}

template <typename Store>
void BM_GetOldKey(benchmark::State& state) {
  ReadRepeatedly<Store>(state, state.range(0), "old key");
  state.SetComplexityN(state.range(0));
}

BENCHMARK_TEMPLATE(BM_Set, ServiceStore)->Name("BM_Set_Service");
BENCHMARK_TEMPLATE(BM_Set, RawStore)->Name("BM_Set_RawSqlite");
BENCHMARK_TEMPLATE(BM_Get, ServiceStore)->Name("BM_Get_Service");
BENCHMARK_TEMPLATE(BM_Get, RawStore)->Name("BM_Get_RawSqlite");
BENCHMARK_TEMPLATE(BM_GetOldKey, ServiceStore)
    ->Name("BM_GetOldKey_Service")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity();
BENCHMARK_TEMPLATE(BM_GetOldKey, RawStore)
    ->Name("BM_GetOldKey_RawSqlite")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity();

// Prints, after the usual table, each service figure divided by its raw sqlite3 twin.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the pair; else the single run.
    for (const Run& run : runs) {
      if (run.error_occurred)
        continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        real_ns_[name] = {run.GetAdjustedRealTime(), true};
      else if (run.run_type == Run::RT_Iteration && !real_ns_[name].from_median)
        real_ns_[name] = {run.GetAdjustedRealTime(), false};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf(
        "\nservice / raw sqlite3 (real time, median of repetitions if any; goal <= 1.10x)\n");
    for (const auto& [name, service] : real_ns_) {
      const size_t at = name.find("_Service");
      if (at == std::string::npos)
        continue;
      std::string raw_name = name;
      raw_name.replace(at, 8, "_RawSqlite");
      auto raw = real_ns_.find(raw_name);
      if (raw == real_ns_.end() || raw->second.ns <= 0)
        continue;
      std::printf("  %-32s %10.0f ns vs %10.0f ns  ratio %.3fx\n", name.substr(3).c_str(),
                  service.ns, raw->second.ns, service.ns / raw->second.ns);
    }
  }

 private:
  struct Figure {
    double ns = 0;
    bool from_median = false;
  };
  std::map<std::string, Figure> real_ns_;
};

}  // namespace

int main(int argc, char** argv) {
  // Disk writes vary a lot from one moment to the next: by default repeat each benchmark, mix
  // the order of the repetitions and compare medians. Flags given on the command line win.
  std::vector<char*> args = {argv[0]};
  char repetitions[] = "--benchmark_repetitions=5";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.end(), {repetitions, interleaving, aggregates});
  args.insert(args.end(), argv + 1, argv + argc);
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
