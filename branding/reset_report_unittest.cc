/*
 * Checks which rows the reset report has, in what order and with what text.
 */
#include "branding/reset_report.h"

#include <gtest/gtest.h>

namespace branding {
namespace {

TEST(ResetReportTest, Rows) {
  const std::u16string processing = u"(processing)";
  struct Case {
    const char* name;
    ResetSettingsSnapshot snapshot;
    std::vector<std::u16string> expected_values;
  } cases[] = {
      {"two shortcuts",
       {true, {u"--profile-directory=Default", u""}},
       {u"129.0.6668.1", u"Velmora.exe --profile-directory=Default\nVelmora.exe "}},
      {"no shortcuts", {true, {}}, {u"129.0.6668.1"}},
      {"not determined", {false, {u"--ignored"}}, {u"129.0.6668.1", processing}},
  };
  for (const Case& c : cases) {
    std::vector<ResetReportRow> rows = BuildResetReportRows(c.snapshot, processing);
    // A fatal check, because the loop below indexes the expected values by row number.
    ASSERT_EQ(rows.size(), c.expected_values.size()) << c.name;
    EXPECT_EQ(rows[0].label, ResetReportLabel::kProductName) << c.name;
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].value, c.expected_values[i]) << c.name << " row " << i;
    // With no shortcuts there is one row, so the second label can't be read unconditionally.
    if (rows.size() > 1) {
      EXPECT_EQ(rows[1].label, ResetReportLabel::kShortcuts) << c.name;
    }
  }
}

}  // namespace
}  // namespace branding
