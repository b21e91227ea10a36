/*
 * Turns a click's flags into a place to open by testing them in order of precedence, so the first
 * match wins: Command with Alt gives a background tab, not a save.
 */
#include "platform/content/window_open_disposition.h"

namespace ui {

WindowOpenDisposition DispositionFromEventFlags(int event_flags,
                                                WindowOpenDisposition default_disposition) {
  const bool shift = event_flags & EF_SHIFT_DOWN;
  if (event_flags & (EF_COMMAND_DOWN | EF_MIDDLE_MOUSE_BUTTON)) {
    return shift ? WindowOpenDisposition::NEW_FOREGROUND_TAB
                 : WindowOpenDisposition::NEW_BACKGROUND_TAB;
  }
  if (shift)
    return WindowOpenDisposition::NEW_WINDOW;
  if (event_flags & EF_ALT_DOWN)
    return WindowOpenDisposition::SAVE_TO_DISK;
  return default_disposition;
}

}  // namespace ui
