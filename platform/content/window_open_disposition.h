// Where a page opens, and the modifier keys of the click that chose it.
#ifndef PLATFORM_CONTENT_WINDOW_OPEN_DISPOSITION_H_
#define PLATFORM_CONTENT_WINDOW_OPEN_DISPOSITION_H_

enum class WindowOpenDisposition {
  UNKNOWN,
  CURRENT_TAB,
  // An existing tab of the window that shows the same address is selected, else a new tab opens.
  SINGLETON_TAB,
  NEW_FOREGROUND_TAB,
  NEW_BACKGROUND_TAB,
  NEW_POPUP,
  NEW_WINDOW,
  SAVE_TO_DISK,
  IGNORE_ACTION,
};

namespace ui {

enum EventFlags {
  EF_NONE = 0,
  EF_SHIFT_DOWN = 1 << 1,
  EF_CONTROL_DOWN = 1 << 2,
  EF_ALT_DOWN = 1 << 3,
  EF_COMMAND_DOWN = 1 << 4,
  EF_LEFT_MOUSE_BUTTON = 1 << 5,
  EF_MIDDLE_MOUSE_BUTTON = 1 << 6,
};

// The disposition of a click with `event_flags`: Command or the middle button gives a foreground
// tab with Shift and a background tab without; else Shift a new window; else Option (Alt) a save
// to disk; else `default_disposition`.
WindowOpenDisposition DispositionFromEventFlags(int event_flags,
                                                WindowOpenDisposition default_disposition);

}  // namespace ui

#endif  // PLATFORM_CONTENT_WINDOW_OPEN_DISPOSITION_H_
