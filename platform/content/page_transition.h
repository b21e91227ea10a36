// How a navigation came about: a core type in the low byte and qualifier bits above it.
#ifndef PLATFORM_CONTENT_PAGE_TRANSITION_H_
#define PLATFORM_CONTENT_PAGE_TRANSITION_H_

#include <cstdint>

namespace ui {

enum PageTransition : uint32_t {
  PAGE_TRANSITION_LINK = 0,
  PAGE_TRANSITION_TYPED = 1,
  PAGE_TRANSITION_AUTO_BOOKMARK = 2,
  PAGE_TRANSITION_AUTO_SUBFRAME = 3,
  PAGE_TRANSITION_MANUAL_SUBFRAME = 4,
  PAGE_TRANSITION_GENERATED = 5,
  PAGE_TRANSITION_AUTO_TOPLEVEL = 6,
  PAGE_TRANSITION_FORM_SUBMIT = 7,
  PAGE_TRANSITION_RELOAD = 8,
  PAGE_TRANSITION_CORE_MASK = 0xFF,
  // Started by an extension or another caller of the browser's API.
  PAGE_TRANSITION_FROM_API = 0x02000000,
  PAGE_TRANSITION_FROM_ADDRESS_BAR = 0x02000000 << 1,
};

inline PageTransition PageTransitionFromInt(uint32_t value) {
  return static_cast<PageTransition>(value);
}

inline bool PageTransitionCoreTypeIs(PageTransition transition, PageTransition core_type) {
  return (transition & PAGE_TRANSITION_CORE_MASK) == (core_type & PAGE_TRANSITION_CORE_MASK);
}

}  // namespace ui

#endif  // PLATFORM_CONTENT_PAGE_TRANSITION_H_
