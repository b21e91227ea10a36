# Run at build time (cmake -P): writes OUTPUT, a header with the build's last-change text, only when
# the text changed, so that a build without a new commit recompiles nothing.
if(OVERRIDE)
  set(text "${OVERRIDE}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE revision_failed ERROR_QUIET)
  execute_process(COMMAND git -C "${SOURCE_DIR}" symbolic-ref -q HEAD
                  OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-list --count HEAD
                  OUTPUT_VARIABLE position OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(revision_failed OR NOT revision)
    set(text "unknown")
  else()
    if(NOT branch)
      set(branch "HEAD")
    endif()
    set(text "${revision}-${branch}@{#${position}}")
  endif()
endif()
# The text lands in a C string literal.
if(NOT text MATCHES "^[ -~]+$" OR text MATCHES "[\"\\\\]")
  message(FATAL_ERROR "last-change text must be printable ASCII without quotes or backslashes: '${text}'")
endif()
set(content "// Generated at build time by cmake/last_change.cmake.
#ifndef VELMORA_LAST_CHANGE_H_
#define VELMORA_LAST_CHANGE_H_

namespace velmora::build {

inline constexpr char kLastChange[] = \"${text}\";

}  // namespace velmora::build

#endif  // VELMORA_LAST_CHANGE_H_
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
