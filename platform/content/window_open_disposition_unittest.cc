/*
 * Runs single flags and combinations through one table, then repeats the plain click with another
 * default.
 */
#include "platform/content/window_open_disposition.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(DispositionFromEventFlagsTest, ModifierKeysChooseWhereThePageOpens) {
  using D = WindowOpenDisposition;
  // The combined rows pin the precedence: Command beats Alt, and Shift beats Alt.
  const struct {
    int flags;
    D disposition;
  } kCases[] = {
      {EF_NONE, D::NEW_FOREGROUND_TAB},
      {EF_LEFT_MOUSE_BUTTON, D::NEW_FOREGROUND_TAB},
      {EF_COMMAND_DOWN, D::NEW_BACKGROUND_TAB},
      {EF_COMMAND_DOWN | EF_SHIFT_DOWN, D::NEW_FOREGROUND_TAB},
      {EF_MIDDLE_MOUSE_BUTTON, D::NEW_BACKGROUND_TAB},
      {EF_MIDDLE_MOUSE_BUTTON | EF_SHIFT_DOWN, D::NEW_FOREGROUND_TAB},
      {EF_COMMAND_DOWN | EF_ALT_DOWN, D::NEW_BACKGROUND_TAB},
      {EF_SHIFT_DOWN, D::NEW_WINDOW},
      {EF_SHIFT_DOWN | EF_ALT_DOWN, D::NEW_WINDOW},
      {EF_ALT_DOWN, D::SAVE_TO_DISK},
      // Control is not the Command key.
      {EF_CONTROL_DOWN, D::NEW_FOREGROUND_TAB},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(DispositionFromEventFlags(c.flags, D::NEW_FOREGROUND_TAB), c.disposition) << c.flags;
  }
  // The table's default is also the result of Command with Shift; a different default shows that
  // the argument itself is passed through.
  EXPECT_EQ(DispositionFromEventFlags(EF_NONE, D::CURRENT_TAB), D::CURRENT_TAB);
}

}  // namespace
}  // namespace ui
