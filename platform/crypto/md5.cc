/*
 * Hashes the text in one EVP call and spells the digest in hexadecimal, logging a fatal error if
 * no 16-byte digest results.
 */
#include "platform/crypto/md5.h"

#include <openssl/evp.h>

#include "platform/base/logging.h"

namespace base {

std::string MD5String(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1 ||
      length != 16) {
    LOG(FATAL) << "MD5 is not available";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so 0x0a becomes "0a".
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

}  // namespace base
