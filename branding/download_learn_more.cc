/*
 * Maps a download's "learn more" command to a help-center address and opens it.
 * ExecuteDownloadLearnMoreCommand is the entry: it sends the scanning command to
 * ScanningDetailsAddress and the rest to DownloadLearnMoreAddress, then hands the result to
 * OpenForDownload. Its answer tells whether the command was recognized, not whether a page opened.
 */
#include "branding/download_learn_more.h"

#include <string>

#include "branding/product_web_pages.h"
#include "platform/browser/browser.h"
#include "platform/browser/profile.h"
#include "platform/browser/safe_browsing_service.h"
#include "platform/content/open_url_params.h"
#include "platform/l10n/l10n_util.h"

namespace branding {
namespace {

void OpenForDownload(const download::DownloadItem& download, const GURL& url) {
  // Supplies the tabbed window for the download's profile; the caller has already ruled out a null
  // context.
  chrome::ScopedTabbedBrowserDisplayer displayer(download.browser_context);
  displayer.browser()->OpenURL(content::OpenURLParams(
      url, content::Referrer(), WindowOpenDisposition::NEW_FOREGROUND_TAB, ui::PAGE_TRANSITION_LINK,
      /*is_renderer_initiated=*/false));
}

bool AdvancedProtectionApplies(const download::DownloadItem& download,
                               const base::CommandLine& command_line) {
  Profile* profile = Profile::FromBrowserContext(download.browser_context);
  if (!profile)
    return false;
  // The preference gates both sources: when it is off, even the command-line switch has no effect.
  return profile->GetPrefs()->GetBoolean(prefs::kSafeBrowsingAdvancedProtectionAllowed) &&
         (command_line.HasSwitch(safe_browsing::kSwitchTreatUserAsAdvancedProtection) ||
          profile->IsUnderAdvancedProtection());
}

}  // namespace

GURL ScanningDetailsAddress(const download::DownloadItem& download,
                            const base::CommandLine& command_line,
                            std::string_view application_locale) {
  // Both conditions are needed. Uncommon content without advanced protection, like other danger
  // types, takes the address below with the type's number as context.
  if (download.danger_type == download::DOWNLOAD_DANGER_TYPE_UNCOMMON_CONTENT &&
      AdvancedProtectionApplies(download, command_line)) {
    return LocalizedAddress(ProductWebPage::kHelpCenter, application_locale);
  }
  return LocalizedAddressWithContext(ProductWebPage::kHelpCenter, application_locale,
                                     std::to_string(download.danger_type));
}

// The scanning command has no case here and would get the empty URL, so the caller must branch on
// it first.
GURL DownloadLearnMoreAddress(int command,
                              const download::DownloadItem& download,
                              std::string_view application_locale) {
  switch (command) {
    case kLearnMoreInterruptedCommand:
      return LocalizedAddressWithContext(ProductWebPage::kHelpCenter, application_locale,
                                         std::to_string(download.last_reason));
    // The only page of the three requested without the application locale.
    case kLearnMoreInsecureCommand:
      return ParsedAddress(ProductWebPage::kHelpCenter);
    case kLearnMoreBlockedCommand:
      return LocalizedAddress(ProductWebPage::kHelpCenter, application_locale);
  }
  return GURL();
}

bool ExecuteDownloadLearnMoreCommand(int command,
                                     const download::DownloadItem& download,
                                     const base::CommandLine& command_line) {
  const std::string locale = l10n_util::GetApplicationLocale();
  GURL url;
  if (command == kLearnMoreScanningCommand) {
    // Still true: the command is known and counts as handled, though nothing opens.
    if (!safe_browsing::HasDownloadProtectionService())
      return true;
    url = ScanningDetailsAddress(download, command_line, locale);
  } else {
    url = DownloadLearnMoreAddress(command, download, locale);
    // An empty address is the sign of an unknown command; false leaves it to the caller.
    if (url.is_empty())
      return false;
  }
  // Without a context there is no profile to open a window for, yet the command counts as done.
  if (download.browser_context)
    OpenForDownload(download, url);
  return true;
}

}  // namespace branding
