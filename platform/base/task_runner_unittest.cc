/*
 * Checks that posting alone runs nothing and that one drain also covers the tasks posted during
 * it.
 */
#include "platform/base/task_runner.h"

#include <gtest/gtest.h>

#include <vector>

namespace base {
namespace {

TEST(TaskRunnerTest, TasksRunLaterInOrderWithTheirFollowUps) {
  std::vector<int> order;
  PostTask([&] {
    order.push_back(1);
    // Lands behind the task that pushes 2, which is already queued by the time this runs.
    PostTask([&] { order.push_back(3); });
  });
  PostTask([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(RunUntilIdle(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(RunUntilIdle(), 0u);
}

}  // namespace
}  // namespace base
