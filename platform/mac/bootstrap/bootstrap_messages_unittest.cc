#include "platform/mac/bootstrap/bootstrap_messages.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace bootstrap {
namespace {

class BootstrapMessagesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    for (int fd : fds_) {
      if (fd >= 0)
        close(fd);
    }
  }
  void CloseWriter() {
    close(fds_[0]);
    fds_[0] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(BootstrapMessagesTest, MessagesArriveWholeAndInOrder) {
  const std::string big(kMaxMessageSize, 'x');
  // The largest message does not fit the socket's buffer, so it is sent while being received.
  std::thread sender([&] {
    EXPECT_TRUE(SendMessage(fds_[0], "first"));
    EXPECT_TRUE(SendMessage(fds_[0], ""));
    EXPECT_TRUE(SendMessage(fds_[0], big));
  });
  EXPECT_EQ(ReceiveMessage(fds_[1]), "first");
  EXPECT_EQ(ReceiveMessage(fds_[1]), "");
  EXPECT_EQ(ReceiveMessage(fds_[1]), big);
  sender.join();
}

TEST_F(BootstrapMessagesTest, EndTimeoutAndOversizeAreToldApart) {
  EXPECT_FALSE(ReceiveMessage(fds_[1], std::chrono::steady_clock::now()));
  EXPECT_EQ(errno, ETIMEDOUT);

  EXPECT_FALSE(SendMessage(fds_[0], std::string(kMaxMessageSize + 1, 'x')));
  EXPECT_EQ(errno, EMSGSIZE);
  // A peer announcing more than the limit is refused before anything is read for it.
  const unsigned char header[4] = {0x01, 0x00, 0x10, 0x00};
  ASSERT_EQ(write(fds_[0], header, 4), 4);
  EXPECT_FALSE(ReceiveMessage(fds_[1]));
  EXPECT_EQ(errno, EMSGSIZE);

  // Half a message and then the end.
  ASSERT_EQ(write(fds_[0],
                  "\x05\x00\x00\x00"
                  "ab",
                  6),
            6);
  CloseWriter();
  EXPECT_FALSE(ReceiveMessage(fds_[1]));
  EXPECT_EQ(errno, 0);
  EXPECT_FALSE(SendMessage(fds_[1], "to nobody"));
  EXPECT_EQ(errno, EPIPE);
}

}  // namespace
}  // namespace bootstrap
