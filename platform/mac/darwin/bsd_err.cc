/*
 * Sets errno to the given code, then has verr print the message and exit.
 */
#include "platform/mac/darwin/bsd_err.h"

#include <err.h>
#include <errno.h>

#include <cstdarg>

namespace darwin {

void errc(int status, int code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  errno = code;
  verr(status, format, arguments);
}

}  // namespace darwin
