/*
 * Checks that EventRouter keeps one router per profile, filters events by name, extension, URL and
 * profile, and copes with a listener that removes itself. The fixture owns two profiles, whose
 * routers are built on the first Get and torn down after the test. The listeners note their calls,
 * and the comparison right after each dispatch relies on delivery being synchronous.
 */
#include "platform/extensions/event_router.h"

#include <gtest/gtest.h>

#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"

namespace extensions {
namespace {

constexpr auto kHistogram = static_cast<events::HistogramValue>(42);

class EventRouterTest : public testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the routers go while their profiles still
  // exist.
  void TearDown() override {
    for (content::BrowserContext* context : {&profile_, &other_profile_})
      BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(context);
  }

  static std::unique_ptr<Event> MakeEvent(const char* name,
                                          content::BrowserContext* restrict_to = nullptr) {
    return std::make_unique<Event>(kHistogram, name, nlohmann::json::array({"key"}), restrict_to);
  }

  content::BrowserContext profile_{"/tmp/a", false};
  content::BrowserContext other_profile_{"/tmp/b", false};
};

TEST_F(EventRouterTest, OneRouterPerProfile) {
  EventRouter* router = EventRouter::Get(&profile_);
  ASSERT_NE(router, nullptr);
  EXPECT_EQ(EventRouter::Get(&profile_), router);
  EXPECT_NE(EventRouter::Get(&other_profile_), router);
  EXPECT_EQ(EventRouterFactory::GetInstance()->GetServiceForContext(&profile_, false), router);
  // TearDown does not cover this local context, so its services are destroyed by hand before it
  // leaves scope.
  content::BrowserContext incognito("/tmp/a", true);
  EXPECT_NE(EventRouter::Get(&incognito), nullptr);
  BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(&incognito);
}

TEST_F(EventRouterTest, BroadcastReachesEveryListenerOfTheNameInTheProfile) {
  std::vector<std::string> heard;
  auto listen = [&heard](EventRouter* router, const char* event_name, std::string extension_id,
                         const char* url, std::string tag) {
    router->AddEventListener(event_name, std::move(extension_id), GURL(url),
                             [&heard, tag](const Event& event) {
                               EXPECT_EQ(event.histogram_value, kHistogram);
                               EXPECT_EQ(event.event_args, nlohmann::json::array({"key"}));
                               heard.push_back(tag);
                             });
  };
  EventRouter* router = EventRouter::Get(&profile_);
  listen(router, "ns.onChanged", "", "chrome://newtab/", "newtab");
  listen(router, "ns.onChanged", "abcdefghijklmnopabcdefghijklmnop",
         "chrome-extension://abcdefghijklmnopabcdefghijklmnop/page.html", "extension");
  listen(router, "ns.onOther", "", "chrome://newtab/", "other-event");
  listen(EventRouter::Get(&other_profile_), "ns.onChanged", "", "chrome://newtab/",
         "other-profile");
  EXPECT_TRUE(router->HasEventListener("ns.onChanged"));
  EXPECT_FALSE(router->HasEventListener("ns.onMissing"));

  // An empty id and URL filter nothing: of the four listeners, "other-event" drops out by name and
  // "other-profile" because it sits in another router.
  router->DispatchEvent("", GURL(), MakeEvent("ns.onChanged"));
  EXPECT_EQ(heard, (std::vector<std::string>{"newtab", "extension"}));

  heard.clear();
  // The id leaves "extension" and the URL leaves "newtab"; the event bound to the other profile
  // reaches nobody through this router. Three dispatches therefore give two entries.
  router->DispatchEvent("abcdefghijklmnopabcdefghijklmnop", GURL(), MakeEvent("ns.onChanged"));
  router->DispatchEvent("", GURL("chrome://newtab/"), MakeEvent("ns.onChanged"));
  router->DispatchEvent("", GURL(), MakeEvent("ns.onChanged", &other_profile_));
  EXPECT_EQ(heard, (std::vector<std::string>{"extension", "newtab"}));
}

TEST_F(EventRouterTest, ListenersMayRemoveThemselvesWhileRunning) {
  EventRouter* router = EventRouter::Get(&profile_);
  int first_calls = 0;
  int second_calls = 0;
  // Declared ahead of the lambda, which reads it by reference after AddEventListener has returned
  // the id.
  EventRouter::ListenerId first = 0;
  first = router->AddEventListener("ns.e", "", GURL(), [&](const Event&) {
    ++first_calls;
    router->RemoveEventListener(first);
  });
  router->AddEventListener("ns.e", "", GURL(), [&](const Event&) { ++second_calls; });
  // The first dispatch still reaches the second listener although the first drops out midway; the
  // next finds only the second, hence 1 and 2 calls.
  router->DispatchEvent("", GURL(), MakeEvent("ns.e"));
  router->DispatchEvent("", GURL(), MakeEvent("ns.e"));
  EXPECT_EQ(first_calls, 1);
  EXPECT_EQ(second_calls, 2);
}

}  // namespace
}  // namespace extensions
