#include "platform/crypto/md5.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Vectors from RFC 1321; an embedded NUL is hashed, not taken as the end.
TEST(MD5Test, KnownDigests) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MD5String(c.text), c.digest) << c.text;
  EXPECT_EQ(MD5String(std::string_view("a\0b", 3)).size(), 32u);
  EXPECT_NE(MD5String(std::string_view("a\0b", 3)), MD5String("a"));
}

}  // namespace
}  // namespace base
