/*
 * Exercises the pool with real threads and, in the last test, with a mock clock. The tests that
 * run tasks on real threads record them in a Journal, whose condition variable lets the test
 * thread wait for them. The mock-clock test needs no waiting, since its tasks run on the calling
 * thread inside FastForwardBy.
 */
#include "platform/base/thread_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "gtest/gtest.h"
#include "platform/base/test/test_mock_time_task_runner.h"

namespace base {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Collects task labels in the order the tasks ran; Wait blocks until `count` have run.
class Journal {
 public:
  void Add(int label) {
    std::lock_guard<std::mutex> hold(lock_);
    labels_.push_back(label);
    changed_.notify_all();
  }
  std::vector<int> Wait(size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    // The 30 second bound turns a lost task into a failed comparison instead of a hang. The
    // predicate is also checked before sleeping, so tasks that have already run are counted.
    changed_.wait_for(hold, std::chrono::seconds(30), [&] { return labels_.size() >= count; });
    return labels_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<int> labels_;
};

TEST(ThreadPoolTest, RunsTasksWhenTheyAreDue) {
  ScopedThreadPool pool(1);
  Journal journal;
  // Posted first but due later: the task labelled 1 must overtake it, which shows that the pool
  // orders by due time.
  ASSERT_TRUE(ThreadPool::PostDelayedTask(BindOnce(&Journal::Add, &journal, 2), milliseconds(150)));
  ASSERT_TRUE(ThreadPool::PostTask(BindOnce(&Journal::Add, &journal, 1)));
  EXPECT_EQ(journal.Wait(2), (std::vector<int>{1, 2}));
}

TEST(ThreadPoolTest, SequencedRunnerRunsOneTaskAtATimeInOrder) {
  // Four workers could run tasks in parallel, so the ordering checked below has to come from the
  // sequence.
  ScopedThreadPool pool(4);
  scoped_refptr<TaskRunner> sequence = ThreadPool::CreateSequencedTaskRunner();
  ASSERT_TRUE(sequence);
  Journal journal;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  constexpr int kTasks = 64;
  for (int i = 0; i < kTasks; ++i) {
    sequence->PostTask(BindOnce(
        [&](int label) {
          // fetch_add returns the value before the addition, so anything but 0 means that another
          // task is between its two counter updates.
          if (running.fetch_add(1) != 0)
            overlapped = true;
          journal.Add(label);
          running.fetch_sub(1);
        },
        i));
  }
  const std::vector<int> order = journal.Wait(kTasks);
  ASSERT_EQ(order.size(), static_cast<size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i)
    EXPECT_EQ(order[i], i);
  EXPECT_FALSE(overlapped);
}

TEST(ThreadPoolTest, EndingThePoolDropsWhatIsNotDueAndRefusesMore) {
  // The closure below holds a second reference, so use_count tells whether it still exists: 2
  // while the task is pending, 1 once it is destroyed unrun.
  auto bound = std::make_shared<int>(0);
  {
    ScopedThreadPool pool(2);
    ASSERT_TRUE(ThreadPool::PostDelayedTask(BindOnce([](std::shared_ptr<int>) {}, bound),
                                            std::chrono::hours(1)));
    EXPECT_EQ(bound.use_count(), 2);
  }
  EXPECT_EQ(bound.use_count(), 1) << "the dropped task's state was not destroyed";
  // With the pool gone no runner is current, so posting returns false and creating a sequence
  // gives null.
  EXPECT_FALSE(ThreadPool::PostTask(BindOnce([] {})));
  EXPECT_FALSE(ThreadPool::CreateSequencedTaskRunner());
}

TEST(ThreadPoolTest, OverrideSendsTasksToAMockClock) {
  auto runner = MakeRefCounted<TestMockTimeTaskRunner>();
  ScopedThreadPoolOverrideForTesting override_pool(runner);
  std::vector<int> ran;
  const int64_t start = runner->NowMicroseconds();
  ThreadPool::PostDelayedTask(BindOnce([&] {
                                ran.push_back(1);
                                // Posted from a task: due 30 ms after this one ran.
                                ThreadPool::PostDelayedTask(BindOnce([&] { ran.push_back(3); }),
                                                            milliseconds(30));
                              }),
                              milliseconds(10));
  ThreadPool::PostDelayedTask(BindOnce([&] { ran.push_back(2); }), milliseconds(20));
  // The clock has not moved and the nearest task is 10 ms away, so this runs nothing.
  runner->RunUntilIdle();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(runner->NextPendingTaskDelay(), milliseconds(10));
  // Moves from 0 to 25 ms and runs the tasks due at 10 and 20. The first posts another for 10 + 30
  // = 40, which is then 15 ms away.
  runner->FastForwardBy(milliseconds(25));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(runner->NextPendingTaskDelay(), milliseconds(15));
  // Passes 40 ms, where the third task runs, and ends at 25 + 100 = 125 ms.
  runner->FastForwardBy(milliseconds(100));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(runner->NowMicroseconds() - start, microseconds(milliseconds(125)).count());
  EXPECT_EQ(runner->PostedDelays(),
            (std::vector<microseconds>{milliseconds(10), milliseconds(20), milliseconds(30)}));
  EXPECT_EQ(runner->GetPendingTaskCount(), 0u);
}

}  // namespace
}  // namespace base
