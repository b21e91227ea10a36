/*
 * Turns the first close of the bubble into at most one effect: a stored acknowledgement followed
 * by a help page, a call to the platform's callback, or nothing. The preference name contains the
 * extension identifier, so acknowledging one extension leaves the others as they were.
 */
#include "branding/settings_overridden_bubble.h"

#include "branding/product_page_links.h"

namespace branding {

std::string AckSettingsBubblePrefName(const std::string& extension_id) {
  return "extensions.settings." + extension_id + ".ack_settings_bubble";
}

SettingsOverriddenBubble::SettingsOverriddenBubble(PrefService* prefs,
                                                   std::string extension_id,
                                                   Browser* window,
                                                   std::function<void(CloseAction)> platform_action)
    : prefs_(prefs),
      extension_id_(std::move(extension_id)),
      window_(window),
      platform_action_(std::move(platform_action)) {}

void SettingsOverriddenBubble::OnBubbleClosed(CloseAction action) {
  if (closed_)
    return;
  // Set before the action runs, so that a close reported again from inside the callback is already
  // ignored.
  closed_ = true;
  switch (action) {
    case kLearnMore:
      prefs_->SetBoolean(AckSettingsBubblePrefName(extension_id_), true);
      OpenPageLink(LinkPlace::kSettingsOverriddenBubbleLearnMore, {.window = window_});
      break;
    case kExecute:
    case kDismissUserAction:
      if (platform_action_)
        platform_action_(action);
      break;
    case kDismissDeactivation:
      break;
  }
}

}  // namespace branding
