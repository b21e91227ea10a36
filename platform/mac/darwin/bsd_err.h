// The BSD error exit that Darwin's C library has and glibc lacks.
#ifndef PLATFORM_MAC_DARWIN_BSD_ERR_H_
#define PLATFORM_MAC_DARWIN_BSD_ERR_H_

namespace darwin {

// Like err(3) with the text of `code` in place of that of errno: prints the program's name, ": ",
// the formatted message, ": " and strerror(code) on standard error, then exits with `status`.
[[noreturn]] void errc(int status, int code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_BSD_ERR_H_
