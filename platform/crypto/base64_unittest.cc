/*
 * Checks encoding and decoding against known pairs, then the inputs that decoding must refuse.
 */
#include "platform/crypto/base64.h"

#include <gtest/gtest.h>

namespace base {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(Base64Test, RoundTripsWithPadding) {
  const struct {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(Bytes(c.plain)), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), Bytes(c.plain)) << c.encoded;
  }
  // Encodes to "AP/7EA==", which covers a zero byte, the "/" character and double padding.
  const std::vector<uint8_t> binary = {0x00, 0xFF, 0xFB, 0x10};
  EXPECT_EQ(Base64Decode(Base64Encode(binary)), binary);
}

TEST(Base64Test, RefusesAnythingButWholeBase64) {
  // Covers bad lengths, excess or misplaced padding, blanks, and the URL alphabet's "-".
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm 9v", "Zm9v\n", "Zg==Zg==", "Zm-v", "=Zm9"})
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace base
