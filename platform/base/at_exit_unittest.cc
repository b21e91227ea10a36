/*
 * Checks the at-exit stack's running order, single runs, nesting and behaviour without a manager;
 * the last test needs every earlier manager to be gone.
 */
#include "platform/base/at_exit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/logging.h"

namespace base {
namespace {

TEST(AtExitManagerTest, RunsCallbacksNewestFirstIncludingOnesAddedWhileRunning) {
  std::vector<std::string> order;
  {
    AtExitManager manager;
    EXPECT_TRUE(RegisterAtExitCallback(BindOnce([&] { order.push_back("first"); })));
    EXPECT_TRUE(RegisterAtExitCallback(BindOnce([&] {
      order.push_back("second");
      // Pushed after "second" was popped, so it lies above "first" and runs before it.
      RegisterAtExitCallback(BindOnce([&] { order.push_back("added by second"); }));
    })));
    EXPECT_TRUE(order.empty());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"second", "added by second", "first"}));
}

TEST(AtExitManagerTest, ProcessCallbacksNowRunsEachOnce) {
  AtExitManager manager;
  int runs = 0;
  RegisterAtExitCallback(BindOnce([&] { ++runs; }));
  AtExitManager::ProcessCallbacksNow();
  // Finds an empty stack, because each callback is popped before it runs.
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ(runs, 1);
}

TEST(AtExitManagerTest, NewerManagerShadowsOlderUntilDestroyed) {
  // Declared before the managers so that it outlives them; their callbacks write to it by
  // reference.
  std::vector<std::string> order;
  AtExitManager outer;
  RegisterAtExitCallback(BindOnce([&] { order.push_back("outer"); }));
  {
    AtExitManager inner;
    RegisterAtExitCallback(BindOnce([&] { order.push_back("inner"); }));
  }
  // Leaving the scope ran the inner manager's list only and made the outer one the newest again.
  EXPECT_EQ(order, (std::vector<std::string>{"inner"}));
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST(AtExitManagerTest, RegisteringWithoutManagerFailsLoudlyAndDropsTheCallback) {
  std::vector<std::string> errors;
  logging::SetLogMessageHandler([&](logging::LogSeverity severity, int, const std::string& text) {
    if (severity == logging::LOGGING_ERROR)
      errors.push_back(text);
    return true;
  });
  bool ran = false;
  EXPECT_FALSE(RegisterAtExitCallback(BindOnce([&] { ran = true; })));
  // The handler refers to a local vector, so it is removed before the test ends.
  logging::SetLogMessageHandler(nullptr);
  EXPECT_FALSE(ran);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace base
