/*
 * Checks the throttle decision through one helper that builds a navigation from a URL, a
 * transition, an initiator, a profile and a frame kind. Each test is a table that varies one or
 * two of these and holds the rest at values that would be accepted, so a refused row points at the
 * condition under test. The cases' text is streamed into the expectation to identify the row that
 * failed.
 */
#include "branding/change_password_check.h"

#include <gtest/gtest.h>

#include <string>

#include "branding/product_identity.h"
#include "platform/browser/profile.h"

namespace branding {
namespace {

using ui::PAGE_TRANSITION_AUTO_BOOKMARK;
using ui::PAGE_TRANSITION_FROM_API;
using ui::PAGE_TRANSITION_LINK;
using ui::PAGE_TRANSITION_TYPED;

// Has a path beyond the origin, so the accepted rows also show that the initiator's path plays no
// part.
constexpr char kSettings[] = "chrome://settings/privacy";
constexpr char kSite[] = "https://bank.example/.well-known/change-password/";

class ChangePasswordCheckTest : public testing::Test {
 protected:
  // Returns whether a throttle was made. The defaults, a regular profile and a primary main frame,
  // are values that pass, so a test names only what it varies.
  bool Throttled(const std::string& url,
                 ui::PageTransition transition,
                 const std::string& initiator,
                 content::BrowserContext* profile = nullptr,
                 content::FrameKind frame = content::FrameKind::kPrimaryMainFrame) {
    content::NavigationHandle handle;
    handle.browser_context = profile ? profile : &regular_;
    handle.url = GURL(url);
    handle.transition = transition;
    // An empty text leaves the origin unset, which is how the tables express a navigation without
    // an initiator.
    if (!initiator.empty())
      handle.initiator_origin = url::Origin::Create(GURL(initiator));
    handle.frame = frame;
    std::unique_ptr<content::NavigationThrottle> throttle =
        MaybeCreateChangePasswordThrottle(&handle);
    // The handle is local to this call, so the throttle is examined here and only the yes or no
    // leaves; the throttle, declared later, is destroyed before the handle it refers to.
    if (throttle) {
      EXPECT_EQ(throttle->navigation_handle(), &handle);
    }
    return throttle != nullptr;
  }

  Profile regular_{"/regular"};
};

// Settings links throughout, so only the URL decides. The query and fragment in "?x=1#y" are
// outside the path and change nothing, while letter case, a path prefix or a second trailing slash
// makes the comparison fail.
TEST_F(ChangePasswordCheckTest, ThePathTakesOneTrailingSlashAtMost) {
  const struct {
    const char* url;
    bool throttled;
  } kCases[] = {
      {"https://bank.example/.well-known/change-password", true},
      {"https://bank.example/.well-known/change-password/", true},
      {"http://bank.example/.well-known/change-password?x=1#y", true},
      {"https://bank.example/.well-known/change-password//", false},
      {"https://bank.example/.well-known/change-passwords", false},
      {"https://bank.example/.well-known/Change-Password", false},
      {"https://bank.example/a/.well-known/change-password", false},
      {"https://bank.example/", false},
      {"ftp://bank.example/.well-known/change-password", false},
      {"chrome://settings/.well-known/change-password", false},
      {"not a url", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Throttled(c.url, PAGE_TRANSITION_LINK, kSettings), c.throttled) << c.url;
}

TEST_F(ChangePasswordCheckTest, OnlyTheBrowsersOwnPagesOrItsApiCount) {
  // The added "/checkup" shows that the site is matched by origin, not by full address. Further
  // down, substr(5) cuts "https" and "http" is put in its place, giving the same host under
  // another scheme and therefore another origin.
  const std::string password_site = std::string(kPasswordManagerUrl) + "/checkup";
  const struct {
    const char* name;
    ui::PageTransition transition;
    std::string initiator;
    bool throttled;
  } kCases[] = {
      {"link from settings", PAGE_TRANSITION_LINK, kSettings, true},
      {"link from password manager page", PAGE_TRANSITION_LINK, "chrome://password-manager/x",
       true},
      {"link from password-manager site", PAGE_TRANSITION_LINK, password_site, true},
      {"link from another site", PAGE_TRANSITION_LINK, "https://bank.example/", false},
      {"link from another chrome page", PAGE_TRANSITION_LINK, "chrome://history/", false},
      {"link from the site over http", PAGE_TRANSITION_LINK, "http" + password_site.substr(5),
       false},
      {"link without initiator", PAGE_TRANSITION_LINK, "", false},
      {"typed", PAGE_TRANSITION_TYPED, "", false},
      {"typed from settings", PAGE_TRANSITION_TYPED, kSettings, false},
      {"bookmark", PAGE_TRANSITION_AUTO_BOOKMARK, kSettings, false},
      {"from the API", ui::PageTransitionFromInt(PAGE_TRANSITION_TYPED | PAGE_TRANSITION_FROM_API),
       "", true},
      {"link from the API",
       ui::PageTransitionFromInt(PAGE_TRANSITION_LINK | PAGE_TRANSITION_FROM_API),
       "https://bank.example/", true},
  };
  // kSite is acceptable in every row, leaving transition and initiator to decide. The last two
  // rows carry the API bit and pass with no initiator or a foreign one.
  for (const auto& c : kCases)
    EXPECT_EQ(Throttled(kSite, c.transition, c.initiator), c.throttled) << c.name;
}

TEST_F(ChangePasswordCheckTest, ProfilesAndFramesThatCount) {
  // The guest row uses this profile's primary off-the-record profile and is still refused, as is
  // the "devtools" one of the regular profile: being off the record isn't enough to count as
  // incognito.
  Profile guest("/guest", Profile::Type::kGuest);
  Profile system("/system", Profile::Type::kSystem);
  const struct {
    const char* name;
    content::BrowserContext* profile;
    content::FrameKind frame;
    bool throttled;
  } kCases[] = {
      {"regular", &regular_, content::FrameKind::kPrimaryMainFrame, true},
      {"incognito", regular_.GetPrimaryOTRProfile(), content::FrameKind::kPrimaryMainFrame, true},
      {"prerendering", &regular_, content::FrameKind::kPrerenderedMainFrame, true},
      {"other off-the-record", regular_.GetOffTheRecordProfile("devtools"),
       content::FrameKind::kPrimaryMainFrame, false},
      {"guest", guest.GetPrimaryOTRProfile(), content::FrameKind::kPrimaryMainFrame, false},
      {"system", &system, content::FrameKind::kPrimaryMainFrame, false},
      {"subframe", &regular_, content::FrameKind::kSubframe, false},
      {"fenced frame", &regular_, content::FrameKind::kFencedFrameRoot, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Throttled(kSite, PAGE_TRANSITION_LINK, kSettings, c.profile, c.frame), c.throttled)
        << c.name;
}

}  // namespace
}  // namespace branding
