#include "tunnel_host/framing.h"

#include <stdio.h>

#include <string>

#include "gtest/gtest.h"

namespace tunnel_host {
namespace {

// Reads a frame from `bytes` and reports what was left unread.
FramedMessage ReadFrom(const std::string& bytes, std::string* rest = nullptr) {
  FILE* in = bytes.empty() ? fopen("/dev/null", "rb")
                           : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  FramedMessage message = ReadFramedMessage(in);
  if (rest) {
    rest->clear();
    for (int c; (c = getc(in)) != EOF;) {
      rest->push_back(static_cast<char>(c));
    }
  }
  fclose(in);
  return message;
}

TEST(FramingTest, LengthIsLittleEndianAndNothingAfterTheMessageIsRead) {
  std::string body = R"({"type":"status"})";
  ASSERT_EQ(body.size(), 17u);
  std::string rest;
  FramedMessage message = ReadFrom(std::string("\x11\x00\x00\x00", 4) + body + "tail", &rest);
  EXPECT_EQ(message.status, FrameStatus::kOk);
  EXPECT_EQ(message.message, body);
  EXPECT_EQ(rest, "tail");
}

TEST(FramingTest, HighLengthBytesCountAndMessageMayHoldAnyByte) {
  std::string body(0x0102, '\0');
  body[0] = '\xff';
  body.back() = '\n';
  FramedMessage message = ReadFrom(std::string("\x02\x01\x00\x00", 4) + body);
  EXPECT_EQ(message.status, FrameStatus::kOk);
  EXPECT_EQ(message.message, body);
}

TEST(FramingTest, ZeroLengthGivesAnEmptyMessage) {
  FramedMessage message = ReadFrom(std::string(4, '\0'));
  EXPECT_EQ(message.status, FrameStatus::kOk);
  EXPECT_EQ(message.message, "");
}

TEST(FramingTest, InputEndingEarlyIsNeverTakenAsAByte) {
  struct Case {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"", "input ended after 0 of the 4 length bytes"},
      {std::string("\x05\x00\x00", 3), "input ended after 3 of the 4 length bytes"},
      {std::string("\x05\x00\x00\x00", 4), "input ended after 0 of 5 message bytes"},
      {std::string("\x05\x00\x00\x00", 4) + "abcd", "input ended after 4 of 5 message bytes"},
      // 0xFF bytes are data, not the end of input.
      {std::string("\x02\x00\x00\x00\xff", 5), "input ended after 1 of 2 message bytes"},
      // No length is too long to be read as announced.
      {std::string("\x01\x00\x00\x04{}", 6), "input ended after 2 of 67108865 message bytes"},
      {std::string("\xff\xff\xff\xff", 4), "input ended after 0 of 4294967295 message bytes"},
  };
  for (const Case& c : cases) {
    FramedMessage message = ReadFrom(c.bytes);
    EXPECT_EQ(message.status, FrameStatus::kEndOfInput) << c.error;
    EXPECT_EQ(message.error, c.error);
    EXPECT_EQ(message.message, "");
  }
}

TEST(FramingTest, ReplyIsPrecededByItsLittleEndianLengthAndFollowedByNothing) {
  EXPECT_EQ(FrameReply(R"({"result":true})"),
            std::string("\x0f\x00\x00\x00", 4) + R"({"result":true})");
  EXPECT_EQ(FrameReply(""), std::string(4, '\0'));
  std::string long_reply(0x010203, 'r');
  EXPECT_EQ(FrameReply(long_reply).substr(0, 4), std::string("\x03\x02\x01\x00", 4));
  EXPECT_EQ(FrameReply(long_reply).size(), 4 + long_reply.size());
}

}  // namespace
}  // namespace tunnel_host
