/*
 * Runs the factory against real SQLite files in a temporary folder, from registration and service
 * creation to concurrent first use and teardown. The fixture owns an at-exit manager, so a factory
 * built in one test is destroyed before the next begins and registration counts start from zero.
 * Whether a service still holds its database is judged from outside, by opening the file on a
 * second connection: no answer means held, a table list means released. The last two tests drive
 * the waiting loop alone, on a scripted clock.
 */
#include "components/velmora/velmora_storage_service_factory.h"

#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "components/velmora/velmora_profile_service_factories.h"
#include "components/velmora/velmora_storage_service.h"
#include "platform/base/at_exit.h"
#include "platform/base/monotonic_time.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"
#include "platform/keyed_service/profile_service_factories.h"

namespace {

namespace fs = std::filesystem;

// The table names in the database file at `path`, read on a connection of its own; nullopt
// when the file cannot be read (for instance while another connection holds it).
std::optional<std::vector<std::string>> TablesIn(const fs::path& path) {
  sqlite3* db = nullptr;
  std::optional<std::vector<std::string>> tables;
  // Opened without the create flag, so probing a missing file fails instead of making an empty
  // database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name",
                           -1, &stmt, nullptr) == SQLITE_OK) {
      // Set only once the statement compiles, so an empty list means a database without tables and
      // nullopt means a failure.
      tables.emplace();
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        tables->push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      // Stepping can fail after some rows were read; the partial list is dropped.
      if (rc != SQLITE_DONE)
        tables.reset();
    }
    // Must come before the close, which refuses while a statement is open. After a failed prepare
    // the pointer is null and this does nothing.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return tables;
}

// Compares pointers, so the same factory registered twice would count as 2.
int RegistrationsOf(const KeyedServiceFactory* factory) {
  return static_cast<int>(std::ranges::count(
      BrowserContextDependencyManager::GetInstance()->GetRegisteredFactoriesForTesting(), factory));
}

// Counts by name, which needs no call to GetInstance; such a call would build the factory and
// spoil a check for zero.
int StorageFactoryRegistrations() {
  auto factories =
      BrowserContextDependencyManager::GetInstance()->GetRegisteredFactoriesForTesting();
  return static_cast<int>(std::ranges::count_if(factories, [](KeyedServiceFactory* factory) {
    return std::string(factory->name()) == "VelmoraStorageService";
  }));
}

class VelmoraStorageServiceFactoryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
  }
  void TearDown() override {
    keyed_service::ResetServiceFactoriesBuildersForTesting();
    // Destroys the factory while the fixture's members are still alive; the manager's own
    // destructor then finds an empty stack.
    base::AtExitManager::ProcessCallbacksNow();
  }

  // A regular profile folder of its own under the test's folder.
  fs::path ProfileDir(const std::string& name) {
    fs::create_directory(dir_ / name);
    return dir_ / name;
  }

  BrowserContextDependencyManager* manager() {
    return BrowserContextDependencyManager::GetInstance();
  }

  base::ScopedTempDir temp_dir_;
  base::AtExitManager at_exit_;
  fs::path dir_;
};

TEST_F(VelmoraStorageServiceFactoryTest, StartUpStepRegistersTheFactory) {
  EXPECT_EQ(StorageFactoryRegistrations(), 0);
  keyed_service::SetProductServiceFactoriesBuilder(&BuildVelmoraProfileServiceFactories);
  BuildAllProfileServiceFactories();
  // Counted before the first GetInstance call below, so the registration must come from the
  // start-up step.
  EXPECT_EQ(StorageFactoryRegistrations(), 1);
  EXPECT_EQ(RegistrationsOf(VelmoraStorageServiceFactory::GetInstance()), 1);
  EXPECT_STREQ(VelmoraStorageServiceFactory::GetInstance()->name(), "VelmoraStorageService");
}

TEST_F(VelmoraStorageServiceFactoryTest, RegularProfileGetsItsDatabaseWhenItsServicesAreCreated) {
  // The factory must be registered before the profile's services are created, or there is nothing
  // to build the service eagerly.
  VelmoraStorageServiceFactory::GetInstance();
  content::BrowserContext profile(ProfileDir("Default"), /*off_the_record=*/false);
  const fs::path db = profile.GetPath() / "velmora_storage_db";
  EXPECT_FALSE(fs::exists(db));

  manager()->CreateBrowserContextServices(&profile);
  EXPECT_TRUE(fs::exists(db));
  VelmoraStorageService* service = VelmoraStorageServiceFactory::GetForBrowserContext(&profile);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(VelmoraStorageServiceFactory::GetForBrowserContext(&profile), service);
  EXPECT_TRUE(service->Set("k", "v"));
  EXPECT_EQ(TablesIn(db), std::nullopt);  // Held by the open service.

  manager()->DestroyBrowserContextServices(&profile);
  // Readable now that the service has let go. SQLite adds sqlite_sequence by itself for the
  // AUTOINCREMENT column.
  EXPECT_EQ(TablesIn(db), (std::vector<std::string>{"sqlite_sequence", "velmora_keys"}));
}

TEST_F(VelmoraStorageServiceFactoryTest, TestingProfileGetsItsDatabaseToo) {
  VelmoraStorageServiceFactory::GetInstance();
  content::BrowserContext profile(ProfileDir("Testing"), /*off_the_record=*/false);
  manager()->CreateBrowserContextServicesForTest(&profile);
  EXPECT_TRUE(fs::exists(profile.GetPath() / "velmora_storage_db"));
  EXPECT_NE(VelmoraStorageServiceFactory::GetForBrowserContext(&profile), nullptr);
  manager()->DestroyBrowserContextServices(&profile);
}

// No services are created for this profile and no factory is built beforehand: the lookup alone
// has to do both.
TEST_F(VelmoraStorageServiceFactoryTest, ServiceIsBuiltAtFirstUseWhenMissing) {
  content::BrowserContext profile(ProfileDir("Late"), /*off_the_record=*/false);
  VelmoraStorageService* service = VelmoraStorageServiceFactory::GetForBrowserContext(&profile);
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(fs::exists(profile.GetPath() / "velmora_storage_db"));
  manager()->DestroyBrowserContextServices(&profile);
}

TEST_F(VelmoraStorageServiceFactoryTest, OffTheRecordProfileGetsNoServiceAndNoFile) {
  VelmoraStorageServiceFactory::GetInstance();
  content::BrowserContext incognito(ProfileDir("Incognito"), /*off_the_record=*/true);
  manager()->CreateBrowserContextServices(&incognito);
  EXPECT_EQ(VelmoraStorageServiceFactory::GetForBrowserContext(&incognito), nullptr);
  EXPECT_EQ(VelmoraStorageServiceFactory::GetForBrowserContext(nullptr), nullptr);
  // ProfileDir made this folder, so being empty rules out any file, not just the database.
  EXPECT_TRUE(fs::is_empty(incognito.GetPath()));
  manager()->DestroyBrowserContextServices(&incognito);
}

TEST_F(VelmoraStorageServiceFactoryTest, ConcurrentFirstUseBuildsOneFactory) {
  constexpr int kThreads = 16;
  // Holds the threads back until all are started; otherwise the first could finish building before
  // the last exists and the calls would not overlap.
  std::atomic<bool> go{false};
  std::vector<VelmoraStorageServiceFactory*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop changes it. Each thread writes its own slot,
    // so the vector needs no lock, and the joins order those writes before the reads.
    threads.emplace_back([&, i] {
      while (!go.load())
        std::this_thread::yield();
      seen[i] = VelmoraStorageServiceFactory::GetInstance();
    });
  }
  go.store(true);
  for (std::thread& thread : threads)
    thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (VelmoraStorageServiceFactory* factory : seen)
    EXPECT_EQ(factory, seen[0]);
  EXPECT_EQ(StorageFactoryRegistrations(), 1);
  EXPECT_EQ(RegistrationsOf(seen[0]), 1);
}

TEST_F(VelmoraStorageServiceFactoryTest, AtExitDestroysTheFactoryAndTheServicesItHolds) {
  content::BrowserContext profile(ProfileDir("Default"), /*off_the_record=*/false);
  const fs::path db = profile.GetPath() / "velmora_storage_db";
  {
    // As the newest manager it receives the factory's at-exit step, so closing this scope destroys
    // the factory while the profile still lives.
    base::AtExitManager inner;
    VelmoraStorageServiceFactory::GetInstance();
    manager()->CreateBrowserContextServices(&profile);
    EXPECT_EQ(TablesIn(db), std::nullopt);
  }
  EXPECT_EQ(StorageFactoryRegistrations(), 0);
  // The profile's services were not destroyed through the manager, so it is the factory's end that
  // released the file.
  EXPECT_EQ(TablesIn(db), (std::vector<std::string>{"sqlite_sequence", "velmora_keys"}));

  // The next use builds a new factory.
  VelmoraStorageServiceFactory::GetInstance();
  EXPECT_EQ(StorageFactoryRegistrations(), 1);
  manager()->DestroyBrowserContextServices(&profile);
}

// The waiter's yields and sleeps on a scripted clock that gives `readings` in turn (the last one
// repeats); the wait is ended (state := kFactoryAddress) by call number `calls_before_done`.
std::vector<std::string> WaitCalls(std::vector<int64_t> readings, size_t calls_before_done) {
  constexpr uintptr_t kFactoryAddress = 0x1000;
  std::atomic<uintptr_t> state{1};
  std::vector<std::string> calls;
  size_t next_reading = 0;
  // Declared after the locals that its lambdas capture by reference, so it is destroyed before
  // them.
  base::ScopedSchedulingHooksForTesting hooks(
      {.now =
           [&] {
             // Clamps to the last reading: with two readings, the third call uses index 1 again.
             // The list must not be empty.
             const int64_t now = readings[std::min(next_reading, readings.size() - 1)];
             ++next_reading;
             return now;
           },
       .sleep =
           [&](std::chrono::microseconds duration) {
             calls.push_back("sleep " + std::to_string(duration.count()));
             // Checked after the push, so 1 ends the wait at the first call. A count of 0 would
             // match nothing and the wait would not end.
             if (calls.size() == calls_before_done)
               state.store(kFactoryAddress);
           },
       .yield =
           [&] {
             calls.push_back("yield");
             if (calls.size() == calls_before_done)
               state.store(kFactoryAddress);
           }});
  EXPECT_EQ(velmora_internal::WaitForFactory(state), kFactoryAddress);
  return calls;
}

// Five calls use four readings after the start: the fifth check sees 6332 again, still 1332 past
// 5000, and sleeps.
TEST(VelmoraStorageServiceFactoryWaitTest, YieldsDuringTheFirstMillisecondThenSleeps) {
  // Start at 5000; 333, 666 and 999 microseconds later it yields, from 1332 on it sleeps.
  EXPECT_EQ(WaitCalls({5000, 5333, 5666, 5999, 6332}, /*calls_before_done=*/5),
            (std::vector<std::string>{"yield", "yield", "yield", "sleep 1000", "sleep 1000"}));
}

// The difference is 2^63, one more than the largest int64_t. Wrapped around it would be negative,
// look like an early check and give a yield.
TEST(VelmoraStorageServiceFactoryWaitTest, ElapsedTimeSaturatesInsteadOfOverflowing) {
  // 0 - INT64_MIN does not fit in 64 bits: it counts as long past.
  EXPECT_EQ(WaitCalls({std::numeric_limits<int64_t>::min(), 0}, /*calls_before_done=*/1),
            (std::vector<std::string>{"sleep 1000"}));
}

}  // namespace
