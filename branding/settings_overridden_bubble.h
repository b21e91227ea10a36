// The bubble shown when an extension has changed browser settings: only its first closing action
// is carried out.
#ifndef BRANDING_SETTINGS_OVERRIDDEN_BUBBLE_H_
#define BRANDING_SETTINGS_OVERRIDDEN_BUBBLE_H_

#include <functional>
#include <string>

#include "platform/browser/browser.h"
#include "platform/prefs/pref_service.h"

namespace branding {

// The extension's entry in the profile's preferences that acknowledges the bubble.
std::string AckSettingsBubblePrefName(const std::string& extension_id);

class SettingsOverriddenBubble {
 public:
  // The platform's closing actions.
  enum CloseAction {
    kLearnMore = 0,
    kExecute = 1,
    kDismissUserAction = 2,
    kDismissDeactivation = 3,
  };

  // `prefs` and `window` must outlive the bubble. `platform_action` carries out actions 1 and 2 as
  // the platform does; it may be empty.
  SettingsOverriddenBubble(PrefService* prefs,
                           std::string extension_id,
                           Browser* window,
                           std::function<void(CloseAction)> platform_action);

  // Learn more acknowledges the bubble for the extension, then opens the help center in the
  // window in a new foreground tab; closing without a user action does nothing; the other two go
  // to `platform_action`. Every call after the first is ignored.
  void OnBubbleClosed(CloseAction action);

 private:
  PrefService* const prefs_;
  const std::string extension_id_;
  Browser* const window_;
  std::function<void(CloseAction)> platform_action_;
  bool closed_ = false;
};

}  // namespace branding

#endif  // BRANDING_SETTINGS_OVERRIDDEN_BUBBLE_H_
