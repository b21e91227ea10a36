/*
 * Closes bubbles and checks the three traces a close can leave: the acknowledgement preference, a
 * recorded navigation, and an entry in the list filled by the platform callback. The first test
 * covers learn more and the second the other three actions. Both close the same bubble again to
 * show that later calls leave no trace.
 */
#include "branding/settings_overridden_bubble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "branding/product_identity.h"
#include "platform/content/navigation_recorder.h"

namespace branding {
namespace {

constexpr char kExtensionId[] = "abcdefghijklmnopabcdefghijklmnop";
using Action = SettingsOverriddenBubble::CloseAction;

class SettingsOverriddenBubbleTest : public testing::Test {
 protected:
  void TearDown() override { chrome::CloseAllBrowsers(); }

  bool Acknowledged() const { return prefs_.GetBoolean(AckSettingsBubblePrefName(kExtensionId)); }

  content::BrowserContext profile_{"/profile", false};
  PrefService prefs_;
  Browser* window_ = Browser::Create(&profile_);
  std::vector<Action> platform_actions_;
  // Declared after the preferences, window and list, because members are built in declaration
  // order and the bubble takes or captures them.
  SettingsOverriddenBubble bubble_{&prefs_, kExtensionId, window_,
                                   [this](Action action) { platform_actions_.push_back(action); }};
  content::ScopedNavigationRecorderForTesting recorder_;
};

TEST_F(SettingsOverriddenBubbleTest, LearnMoreAcknowledgesThenOpensTheHelpCenterOnce) {
  bubble_.OnBubbleClosed(Action::kLearnMore);
  EXPECT_TRUE(Acknowledged());
  ASSERT_EQ(recorder_.navigations().size(), 1u);
  const content::RecordedNavigation& request = recorder_.navigations()[0];
  EXPECT_EQ(request.url, GURL(std::string(kHelpCenterUrl) + "/"));
  EXPECT_EQ(request.window_id, window_->id());
  EXPECT_EQ(request.disposition, WindowOpenDisposition::NEW_FOREGROUND_TAB);
  EXPECT_EQ(request.transition, ui::PAGE_TRANSITION_LINK);
  EXPECT_EQ(window_->tab_count(), 1);

  // A second close changes nothing.
  bubble_.OnBubbleClosed(Action::kLearnMore);
  bubble_.OnBubbleClosed(Action::kExecute);
  EXPECT_EQ(recorder_.navigations().size(), 1u);
  EXPECT_EQ(window_->tab_count(), 1);
  EXPECT_TRUE(platform_actions_.empty());
}

TEST_F(SettingsOverriddenBubbleTest, OnlyTheFirstOfTheOtherActionsIsCarriedOut) {
  const struct {
    Action first;
    std::vector<Action> platform_actions;
  } kCases[] = {
      {Action::kExecute, {Action::kExecute}},
      {Action::kDismissUserAction, {Action::kDismissUserAction}},
      {Action::kDismissDeactivation, {}},
  };
  for (const auto& c : kCases) {
    // A new bubble for each case, since closed_ is never set back to false.
    SettingsOverriddenBubble bubble(&prefs_, kExtensionId, window_,
                                    [this](Action action) { platform_actions_.push_back(action); });
    // The cases share this list, so it is emptied each time. The preferences and the recorder need
    // no reset because no case may touch them.
    platform_actions_.clear();
    bubble.OnBubbleClosed(c.first);
    // Doing nothing still counts as the one close: after kDismissDeactivation the list must stay
    // empty although kExecute follows.
    bubble.OnBubbleClosed(Action::kLearnMore);
    bubble.OnBubbleClosed(Action::kExecute);
    EXPECT_EQ(platform_actions_, c.platform_actions) << c.first;
    EXPECT_FALSE(Acknowledged()) << c.first;
    EXPECT_TRUE(recorder_.navigations().empty()) << c.first;
  }
}

}  // namespace
}  // namespace branding
