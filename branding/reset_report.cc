/*
 * Turns a snapshot of the resettable settings into labelled rows for the reset report, the version
 * row first.
 */
#include "branding/reset_report.h"

#include "branding/product_identity.h"

namespace branding {
namespace {

// Widening by way of unsigned char keeps a byte above 0x7F from being sign-extended into a
// different code unit.
std::u16string Ascii(const char* text) {
  std::u16string result;
  for (; *text; ++text)
    result.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return result;
}

}  // namespace

std::vector<ResetReportRow> BuildResetReportRows(const ResetSettingsSnapshot& snapshot,
                                                 const std::u16string& processing_text) {
  std::vector<ResetReportRow> rows;
  rows.push_back({ResetReportLabel::kProductName, Ascii(kVersion) + Ascii(kChannelName)});
  if (!snapshot.shortcuts_determined) {
    rows.push_back({ResetReportLabel::kShortcuts, processing_text});
    // Arguments already in an undetermined snapshot are ignored.
    return rows;
  }
  std::u16string shortcuts;
  for (size_t i = 0; i < snapshot.shortcut_arguments.size(); ++i) {
    if (i > 0)
      shortcuts += u"\n";
    shortcuts += kResetReportProgramText;
    shortcuts += snapshot.shortcut_arguments[i];
  }
  // Each shortcut adds at least the program text, so even one without arguments gives a row; this
  // is empty when there are no shortcuts.
  if (!shortcuts.empty())
    rows.push_back({ResetReportLabel::kShortcuts, shortcuts});
  return rows;
}

}  // namespace branding
