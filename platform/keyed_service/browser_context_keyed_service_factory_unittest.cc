/*
 * Exercises the factories through recording fakes and checks what they return as well as the exact
 * order of shutdown and destruction. A TestFactory registers with the shared dependency manager
 * when constructed, builds RecordingService objects and counts the builds, while the services
 * append to the fixture's event list. Profile creation and teardown go through the manager, and
 * single lookups go straight to the factory. The last test covers the start-up builders, whose
 * state is global and is therefore reset before and after use.
 */
#include "platform/keyed_service/browser_context_keyed_service_factory.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"
#include "platform/keyed_service/profile_service_factories.h"

namespace {

using Events = std::vector<std::string>;

// Logs its shutdown and its destruction as separate events, so a test can compare the order across
// services. The list must outlive the service, because the destructor still writes to it.
class RecordingService : public KeyedService {
 public:
  RecordingService(std::string name, Events* events) : name_(std::move(name)), events_(events) {}
  ~RecordingService() override { events_->push_back("destroy " + name_); }
  void Shutdown() override { events_->push_back("shutdown " + name_); }

 private:
  const std::string name_;
  Events* const events_;
};

// Both rules default to off, so a test names just the trait it changes.
struct FactoryTraits {
  bool created_with_context = false;
  bool null_while_testing = false;
};

class TestFactory : public BrowserContextKeyedServiceFactory {
 public:
  TestFactory(const char* name, FactoryTraits traits, Events* events)
      : BrowserContextKeyedServiceFactory(name, BrowserContextDependencyManager::GetInstance()),
        traits_(traits),
        events_(events) {}

  int builds() const { return builds_; }

 private:
  // Counts its runs, so a test can tell a stored service from a rebuilt one; the hook is const,
  // hence the mutable counter.
  KeyedService* BuildServiceInstanceFor(content::BrowserContext* context) const override {
    ++builds_;
    return new RecordingService(name(), events_);
  }
  bool ServiceIsCreatedWithBrowserContext() const override { return traits_.created_with_context; }
  bool ServiceIsNULLWhileTesting() const override { return traits_.null_while_testing; }

  const FactoryTraits traits_;
  Events* const events_;
  mutable int builds_ = 0;
};

class KeyedServiceFactoryTest : public testing::Test {
 protected:
  BrowserContextDependencyManager* manager() {
    return BrowserContextDependencyManager::GetInstance();
  }
  // Compares addresses without dereferencing them, so it also works for a factory that is already
  // destroyed. A double registration fails the check too.
  bool IsRegistered(const KeyedServiceFactory* factory) {
    return std::ranges::count(manager()->GetRegisteredFactoriesForTesting(), factory) == 1;
  }

  // Outlives the factories, which are locals of the test bodies and may still log from their
  // destructors.
  Events events_;
  // Both contexts have the same path, yet they are distinct keys, since services are stored by
  // context address.
  content::BrowserContext regular_{"/profiles/Default", /*off_the_record=*/false};
  content::BrowserContext incognito_{"/profiles/Default", /*off_the_record=*/true};
};

TEST_F(KeyedServiceFactoryTest, ContextRuleGivesOffTheRecordNoServiceAndRegularOneService) {
  TestFactory factory("Lazy", {}, &events_);
  // A lookup without `create` must leave no entry behind, or the next call would return the stored
  // null instead of building.
  EXPECT_EQ(factory.GetServiceForContext(&regular_, /*create=*/false), nullptr);
  KeyedService* service = factory.GetServiceForContext(&regular_, /*create=*/true);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(factory.GetServiceForContext(&regular_, /*create=*/true), service);
  EXPECT_EQ(factory.GetServiceForContext(&regular_, /*create=*/false), service);
  EXPECT_EQ(factory.GetServiceForContext(&incognito_, /*create=*/true), nullptr);
  EXPECT_EQ(factory.GetServiceForContext(nullptr, /*create=*/true), nullptr);
  // Five lookups, one build: the off-the-record and null contexts are turned away before the
  // builder is reached.
  EXPECT_EQ(factory.builds(), 1);
  manager()->DestroyBrowserContextServices(&regular_);
}

TEST_F(KeyedServiceFactoryTest, ContextServicesAreBuiltOnlyByFactoriesThatAskForIt) {
  TestFactory eager("Eager", {.created_with_context = true}, &events_);
  TestFactory lazy("Lazy", {}, &events_);
  manager()->CreateBrowserContextServices(&regular_);
  // The context rule maps this one to null, so the eager count below stays at 1.
  manager()->CreateBrowserContextServices(&incognito_);
  EXPECT_EQ(eager.builds(), 1);
  EXPECT_NE(eager.GetServiceForContext(&regular_, /*create=*/false), nullptr);
  EXPECT_EQ(lazy.builds(), 0);
  manager()->CreateBrowserContextServices(&regular_);  // Already there: not rebuilt.
  EXPECT_EQ(eager.builds(), 1);
  manager()->DestroyBrowserContextServices(&regular_);
}

TEST_F(KeyedServiceFactoryTest, DestructionShutsEveryServiceDownBeforeDestroyingAny) {
  TestFactory first("First", {.created_with_context = true}, &events_);
  TestFactory second("Second", {.created_with_context = true}, &events_);
  manager()->CreateBrowserContextServices(&regular_);
  manager()->DestroyBrowserContextServices(&regular_);
  // The factory registered last is shut down first, and both shutdowns come before the first
  // destruction.
  EXPECT_EQ(events_,
            (Events{"shutdown Second", "shutdown First", "destroy Second", "destroy First"}));
  EXPECT_EQ(first.GetServiceForContext(&regular_, /*create=*/false), nullptr);
  manager()->DestroyBrowserContextServices(&regular_);  // Nothing left: no effect.
  EXPECT_EQ(events_.size(), 4u);
}

// Three cases: a factory without the testing rule builds as usual, one with the rule gives null,
// and one with the rule plus a testing factory gives the substitute.
TEST_F(KeyedServiceFactoryTest, TestingRuleAndTestingFactories) {
  TestFactory kept("Kept", {.created_with_context = true}, &events_);
  TestFactory nulled("Nulled", {.created_with_context = true, .null_while_testing = true},
                     &events_);
  TestFactory substituted("Substituted", {.null_while_testing = true}, &events_);
  content::BrowserContext testing_context("/profiles/Test", /*off_the_record=*/false);
  // Set before the context's services are created, so ContextCreated finds this entry and does not
  // install its null factory.
  substituted.SetTestingFactory(&testing_context, [&](content::BrowserContext*) {
    return std::make_unique<RecordingService>("substitute", &events_);
  });

  manager()->CreateBrowserContextServicesForTest(&testing_context);
  EXPECT_NE(kept.GetServiceForContext(&testing_context, /*create=*/false), nullptr);
  EXPECT_EQ(nulled.GetServiceForContext(&testing_context, /*create=*/true), nullptr);
  // This factory is lazy, so the substitute is built by this call and not by the creation step
  // above.
  EXPECT_NE(substituted.GetServiceForContext(&testing_context, /*create=*/true), nullptr);
  EXPECT_EQ(nulled.builds() + substituted.builds(), 0);

  manager()->DestroyBrowserContextServices(&testing_context);
  // The nulled factory holds an empty entry, so it adds no event.
  EXPECT_EQ(events_,
            (Events{"shutdown substitute", "shutdown Kept", "destroy substitute", "destroy Kept"}));
}

TEST_F(KeyedServiceFactoryTest, DestroyedFactoryUnregistersAndTakesItsServicesDown) {
  auto factory = std::make_unique<TestFactory>("Short", FactoryTraits{}, &events_);
  // Kept just for comparison once the factory is gone.
  const KeyedServiceFactory* address = factory.get();
  EXPECT_TRUE(IsRegistered(address));
  factory->GetServiceForContext(&regular_, /*create=*/true);
  factory.reset();
  EXPECT_FALSE(IsRegistered(address));
  EXPECT_EQ(events_, (Events{"shutdown Short", "destroy Short"}));
  manager()->DestroyBrowserContextServices(&regular_);  // Must not reach the gone factory.
}

// FactoriesBuilder is a plain function pointer, so the lambdas below cannot capture and reach the
// test's list through this global.
Events* g_builder_calls = nullptr;

TEST(BuildAllProfileServiceFactoriesTest, RunsPlatformBuildersInOrderThenTheProductsLast) {
  Events calls;
  g_builder_calls = &calls;
  keyed_service::ResetServiceFactoriesBuildersForTesting();
  // Set before the platform builders, to show that the product step runs last whatever the order
  // of the calls.
  keyed_service::SetProductServiceFactoriesBuilder([] { g_builder_calls->push_back("product"); });
  keyed_service::AddPlatformServiceFactoriesBuilder([] { g_builder_calls->push_back("one"); });
  keyed_service::AddPlatformServiceFactoriesBuilder([] { g_builder_calls->push_back("two"); });
  BuildAllProfileServiceFactories();
  EXPECT_EQ(calls, (Events{"one", "two", "product"}));
  keyed_service::ResetServiceFactoriesBuildersForTesting();
  BuildAllProfileServiceFactories();
  // With the builders forgotten the second run adds nothing, so the count stays at 3.
  EXPECT_EQ(calls.size(), 3u);
  g_builder_calls = nullptr;
}

}  // namespace
