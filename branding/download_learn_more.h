// The download commands that open a help-center page: 9 (scanning details, carried out by the
// browser's download model), 10 (interrupted), 11 (insecure) and 12 (blocked). Each opens in a
// tabbed window of the download's profile, in a new foreground tab, with transition link.
#ifndef BRANDING_DOWNLOAD_LEARN_MORE_H_
#define BRANDING_DOWNLOAD_LEARN_MORE_H_

#include <string_view>

#include "platform/base/command_line.h"
#include "platform/browser/download_item.h"
#include "platform/url/gurl.h"

namespace branding {

inline constexpr int kLearnMoreScanningCommand = 9;
inline constexpr int kLearnMoreInterruptedCommand = 10;
inline constexpr int kLearnMoreInsecureCommand = 11;
inline constexpr int kLearnMoreBlockedCommand = 12;

// Command 9's page: the localized help center with `ctx` holding the danger type, or without `ctx`
// for uncommon content when advanced protection is allowed by the profile's preference and applies
// (by the switch or by the account's status).
GURL ScanningDetailsAddress(const download::DownloadItem& download,
                            const base::CommandLine& command_line,
                            std::string_view application_locale);

// The page of command 10, 11 or 12; the empty URL for any other command.
GURL DownloadLearnMoreAddress(int command,
                              const download::DownloadItem& download,
                              std::string_view application_locale);

// Carries out commands 9 to 12 and answers true; answers false for any other command, which the
// platform's dispatcher keeps. Nothing opens when the download has no profile, nor for command 9
// when the browser has no download protection service.
bool ExecuteDownloadLearnMoreCommand(int command,
                                     const download::DownloadItem& download,
                                     const base::CommandLine& command_line);

}  // namespace branding

#endif  // BRANDING_DOWNLOAD_LEARN_MORE_H_
