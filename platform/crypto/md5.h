// The MD5 digest of a text, for names that another program must compute the same way. Not for
// anything that needs a secure hash.
#ifndef PLATFORM_CRYPTO_MD5_H_
#define PLATFORM_CRYPTO_MD5_H_

#include <string>
#include <string_view>

namespace base {

// The digest of `text` as 32 lower-case hexadecimal digits.
std::string MD5String(std::string_view text);

}  // namespace base

#endif  // PLATFORM_CRYPTO_MD5_H_
