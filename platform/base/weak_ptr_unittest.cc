/*
 * Checks that the handles of one factory share a liveness flag: copies go null together when the
 * owner dies, and invalidating swaps in a fresh flag that only later handles see.
 */
#include "platform/base/weak_ptr.h"

#include <gtest/gtest.h>

#include <memory>

namespace base {
namespace {

struct Tab {
  int value = 7;
  // Declared last, so it is destroyed first and clears the flag before value goes.
  WeakPtrFactory<Tab> weak_factory{this};
};

TEST(WeakPtrTest, AnswersNullOnceTheObjectIsGone) {
  auto tab = std::make_unique<Tab>();
  WeakPtr<Tab> first = tab->weak_factory.GetWeakPtr();
  const WeakPtr<Tab> copy = first;
  ASSERT_EQ(first.get(), tab.get());
  EXPECT_EQ(copy->value, 7);
  tab.reset();
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_FALSE(copy);
  EXPECT_EQ(WeakPtr<Tab>().get(), nullptr);
}

TEST(WeakPtrTest, InvalidatingDropsOnlyTheHandlesGivenOutBefore) {
  Tab tab;
  const WeakPtr<Tab> before = tab.weak_factory.GetWeakPtr();
  tab.weak_factory.InvalidateWeakPtrs();
  const WeakPtr<Tab> after = tab.weak_factory.GetWeakPtr();
  EXPECT_EQ(before.get(), nullptr);
  EXPECT_EQ(after.get(), &tab);
}

}  // namespace
}  // namespace base
