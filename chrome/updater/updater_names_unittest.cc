/*
 * Pins the derived names to literal text, because other programs spell the same names themselves,
 * and tries the system locks for real. The lock tests use a test folder and need root, so they are
 * skipped for other users. The override test changes process-wide state and puts it back before it
 * ends.
 */
#include "chrome/updater/updater_names.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <velmora/product_settings.h>

#include "chrome/updater/updater_branding.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/updater/base_bundle_id.h"

namespace updater {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// One scope with the three names expected for it, written out in full so that a changed constant
// fails here.
struct NameCase {
  UpdaterScope scope;
  const char* public_service;
  const char* internal_service;
  const char* wake_label;
};

TEST(UpdaterNamesTest, ServiceNamesAndWakeLabelForEachScope) {
  const NameCase kCases[] = {
      {UpdaterScope::kUser, "com.Velmora.VelmoraUpdater.update",
       "com.Velmora.VelmoraUpdater.update-internal.129.0.6668.1",
       "com.Velmora.VelmoraUpdater.wake"},
      {UpdaterScope::kSystem, "com.Velmora.VelmoraUpdater.update.system",
       "com.Velmora.VelmoraUpdater.update-internal.129.0.6668.1.system",
       "com.Velmora.VelmoraUpdater.wake.system"},
      // A value that never occurs: the services count it as not the user scope, the wake job as not
      // the system scope.
      {static_cast<UpdaterScope>(3), "com.Velmora.VelmoraUpdater.update.system",
       "com.Velmora.VelmoraUpdater.update-internal.129.0.6668.1.system",
       "com.Velmora.VelmoraUpdater.wake"},
  };
  for (const NameCase& c : kCases) {
    // Names the scope by number in a failure message, since the checks below are the same for each
    // case.
    SCOPED_TRACE(static_cast<int>(c.scope));
    EXPECT_EQ(PublicServiceName(c.scope), c.public_service);
    EXPECT_EQ(InternalServiceName(c.scope), c.internal_service);
    EXPECT_EQ(WakeJobLabel(c.scope), c.wake_label);
  }
}

// Walks through unset, set and cleared again. Clearing also matters for later tests in this
// process, which would otherwise see the other identifier.
TEST(UpdaterNamesTest, EffectiveBundleIdentifierFollowsTheOverride) {
  EXPECT_STREQ(EffectiveBundleIdentifier(), "com.Velmora.Velmora");
  SetBaseBundleIdentifierOverride("com.example.Other");
  const char* overridden = EffectiveBundleIdentifier();
  EXPECT_STREQ(overridden, "com.example.Other");
  SetBaseBundleIdentifierOverride(std::nullopt);
  EXPECT_STREQ(EffectiveBundleIdentifier(), "com.Velmora.Velmora");
  // A text handed out earlier stays readable.
  EXPECT_STREQ(overridden, "com.example.Other");
}

TEST(UpdaterNamesTest, DefaultServerUrls) {
  const std::string host = velmora::settings::kUpdateServerHost;
  EXPECT_THAT(DefaultUpdateCheckUrls(), ElementsAre("https://" + host + "/update"));
  EXPECT_EQ(DefaultDeviceManagementUrl(), "https://" + host + "/");
}

// Skipping in SetUp also skips the test body, so the lock tests do not fail for an ordinary user.
class SystemLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "system-scope locks are root's alone";
  }
  ScopedLockFolderForTesting folder_;
};

// The setup kind ends in the version, so "User" follows "6668.1" directly. A timeout of 0 ms asks
// for the lock without waiting.
TEST_F(SystemLockTest, NameJoinsIdentifierKindScopeWordAndSuffixWithoutSeparators) {
  std::unique_ptr<ScopedLock> prefs = SystemLockName(kPrefsLockKind, UpdaterScope::kSystem, 0ms);
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->name(),
            "com.Velmora.VelmoraUpdater{764e0958-587b-41aa-a3af-aff426181971}System.lock");
  std::unique_ptr<ScopedLock> setup = SystemLockName(kSetupLockKind, UpdaterScope::kUser, 0ms);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(
      setup->name(),
      "com.Velmora.VelmoraUpdater{6ddbf5d4-a274-49b4-bd32-31dc782cc911}.129.0.6668.1User.lock");
  // The lock is a real file in a folder for its scope. The user folder is "user-0" because the
  // test runs as root, whose user id is 0.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder_.path() / "system" / prefs->name()));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder_.path() / "user-0" / setup->name()));
}

// A second request for the same name must wait its full 100 ms and then give null. The user-scope
// lock has another name and folder, so it is free at once, and resetting the holder frees the
// system one.
TEST_F(SystemLockTest, HeldLockTimesOutForOthersButNotForTheOtherScope) {
  std::unique_ptr<ScopedLock> held = SystemLockName(kPrefsLockKind, UpdaterScope::kSystem, 0ms);
  ASSERT_NE(held, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SystemLockName(kPrefsLockKind, UpdaterScope::kSystem, 100ms), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_NE(SystemLockName(kPrefsLockKind, UpdaterScope::kUser, 0ms), nullptr);
  held.reset();
  EXPECT_NE(SystemLockName(kPrefsLockKind, UpdaterScope::kSystem, 0ms), nullptr);
}

// The holder lets go after about 50 ms, far inside the 60 s limit, so the limit matters only if
// the wake-up fails.
TEST_F(SystemLockTest, WaiterGetsTheLockWhenTheHolderLetsGoWithinTheTimeout) {
  std::unique_ptr<ScopedLock> held = SystemLockName(kSetupLockKind, UpdaterScope::kUser, 0ms);
  ASSERT_NE(held, nullptr);
  std::thread releaser([&held] {
    std::this_thread::sleep_for(50ms);
    held.reset();
  });
  std::unique_ptr<ScopedLock> waiter = SystemLockName(kSetupLockKind, UpdaterScope::kUser, 60s);
  // Joined before the check because the thread uses `held` by reference, and destroying a thread
  // that is still joinable ends the process.
  releaser.join();
  EXPECT_NE(waiter, nullptr);
}

}  // namespace
}  // namespace updater
