// The product's rows of the profile-reset feedback report.
#ifndef BRANDING_RESET_REPORT_H_
#define BRANDING_RESET_REPORT_H_

#include <string>
#include <vector>

namespace branding {

// What the report needs of a resettable-settings snapshot.
struct ResetSettingsSnapshot {
  bool shortcuts_determined = false;
  // Each shortcut's arguments, in order.
  std::vector<std::u16string> shortcut_arguments;
};

enum class ResetReportLabel { kProductName, kShortcuts };

struct ResetReportRow {
  ResetReportLabel label;
  std::u16string value;
};

// The version row ("129.0.6668.1" and the channel, no separator), then the shortcuts row: each
// shortcut as "Velmora.exe " + its arguments, joined by "\n", left out when that is empty; while
// the shortcuts are not determined, `processing_text` (the platform's text for it) instead.
std::vector<ResetReportRow> BuildResetReportRows(const ResetSettingsSnapshot& snapshot,
                                                 const std::u16string& processing_text);

}  // namespace branding

#endif  // BRANDING_RESET_REPORT_H_
