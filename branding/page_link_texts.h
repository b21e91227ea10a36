// Texts of the browser's dialogs and the safety check that carry a product web page inside a
// localized message.
#ifndef BRANDING_PAGE_LINK_TEXTS_H_
#define BRANDING_PAGE_LINK_TEXTS_H_

#include <optional>
#include <string>
#include <string_view>

namespace branding {

// Rows of the settings page's safety check, with the event that sends each row's status.
enum class SafetyCheckRow { kSafeBrowsing, kUpdates };
inline constexpr char kSafeBrowsingStatusChangedEvent[] =
    "safety-check-safe-browsing-status-changed";
inline constexpr char kUpdatesStatusChangedEvent[] = "safety-check-updates-status-changed";

inline constexpr int kSafeBrowsingDisabledByAdminState = 3;
inline constexpr int kUpdatesDisabledByAdminState = 4;
inline constexpr int kUpdatesFailedState = 6;

// The row's status text for `state`, with the help center as plain text in $1; nullopt for the
// states whose texts stay the platform's.
std::optional<std::u16string> SafetyCheckStatusText(SafetyCheckRow row, int state);

inline constexpr char kManagedDisclaimerTextParameter[] = "managedDisclaimerText";

// The sign-in interception bubble's managed-account disclaimer with the localized help center in
// its learn-more link. A managing domain, when known, comes first, HTML-escaped: it is the
// account server's value and the bubble shows the text as markup.
std::u16string ManagedDisclaimerText(std::u16string_view managing_domain,
                                     std::string_view application_locale);

}  // namespace branding

#endif  // BRANDING_PAGE_LINK_TEXTS_H_
