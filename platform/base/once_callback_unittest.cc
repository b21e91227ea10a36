/*
 * Exercises the life of a callback: running, moving, destroying and replacing it. Weak pointers
 * show when the bound state is released, and the last test covers the fatal path.
 */
#include "platform/base/once_callback.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace base {
namespace {

class Recorder {
 public:
  void Record(const std::string& prefix, int value) { last = prefix + std::to_string(value); }
  std::string last;
};

TEST(OnceCallbackTest, RunConsumesTheCallback) {
  int runs = 0;
  OnceCallback<int(int)> callback = [&](int x) {
    ++runs;
    return x * 2;
  };
  ASSERT_FALSE(callback.is_null());
  EXPECT_EQ(std::move(callback).Run(21), 42);
  EXPECT_TRUE(callback.is_null());
  EXPECT_EQ(runs, 1);
}

TEST(OnceCallbackTest, BindOnceMovesBoundArgumentsInAndOwnsThemUntilRun) {
  auto owned = std::make_unique<int>(5);
  // The bound unique_ptr makes the callable move-only, so this also shows that nothing copies it.
  // The call gives 5 + 3 = 8.
  OnceCallback<int(int)> callback = BindOnce(
      [](std::unique_ptr<int> bound, int unbound) { return *bound + unbound; }, std::move(owned));
  OnceCallback<int(int)> moved = std::move(callback);
  EXPECT_TRUE(callback.is_null());
  EXPECT_EQ(std::move(moved).Run(3), 8);
}

TEST(OnceCallbackTest, BindOnceToMethodKeepsTheObjectAliveAndReleasesIt) {
  auto recorder = std::make_shared<Recorder>();
  std::weak_ptr<Recorder> watch = recorder;
  // Binds a copy of the shared_ptr, so after the reset below the callback holds the only
  // reference.
  OnceCallback<void(int)> callback = BindOnce(&Recorder::Record, recorder, std::string("v"));
  recorder.reset();
  ASSERT_FALSE(watch.expired());
  // A second reference, so that the result can still be read once the callback has dropped its
  // own.
  auto keep = watch.lock();
  std::move(callback).Run(7);
  EXPECT_EQ(keep->last, "v7");
  keep.reset();
  EXPECT_TRUE(watch.expired());  // The callback dropped its reference when it ran.
}

TEST(OnceCallbackTest, DestroyingAnUnrunCallbackReleasesBoundState) {
  auto object = std::make_shared<int>(1);
  std::weak_ptr<int> watch = object;
  {
    // The pointer is moved in, leaving the callback as sole owner; the end of the scope must free
    // the object without a run.
    OnceClosure callback = BindOnce([](std::shared_ptr<int>) {}, std::move(object));
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

TEST(OnceCallbackTest, ACallbackMayReplaceItselfWhileRunning) {
  std::string trace;
  OnceClosure callback;
  callback = [&, first = std::string("first, a text too long to sit in the string itself")] {
    // Run has already made the callback null, so this assignment finds no old state to destroy,
    // and the captured string stays valid for the next line.
    callback = [&] { trace += " then second"; };
    trace += first;  // Still owned by the running call.
  };
  std::move(callback).Run();
  ASSERT_FALSE(callback.is_null());
  std::move(callback).Run();
  EXPECT_EQ(trace, "first, a text too long to sit in the string itself then second");
}

TEST(OnceCallbackDeathTest, RunningANullCallbackIsFatal) {
  OnceClosure callback;
  // The statement runs in a child process, which must die with this text on standard error.
  EXPECT_DEATH(std::move(callback).Run(), "null callback");
}

}  // namespace
}  // namespace base
