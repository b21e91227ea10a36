#include "tunnel_host/getport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"

namespace tunnel_host {
namespace {

// A TCP listener on a loopback port the system picks.
class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
    EXPECT_EQ(getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackListener() { close(fd_); }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

TEST(GetFreeUDPPortTest, GivesTheLocalPortOfAProbeConnection) {
  LoopbackListener listener;
  std::optional<int> first = GetFreeUDPPort("127.0.0.1", listener.port());
  ASSERT_TRUE(first);
  EXPECT_GT(*first, 0);
  EXPECT_LE(*first, 65535);
  EXPECT_NE(*first, listener.port());
  // The system hands out another local port for the next connection.
  std::optional<int> second = GetFreeUDPPort("127.0.0.1", listener.port());
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
}

TEST(GetFreeUDPPortTest, RefusedConnectionGivesNothingSilently) {
  uint16_t closed_port;
  {
    LoopbackListener listener;
    closed_port = listener.port();
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetFreeUDPPort("127.0.0.1", closed_port), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GetFreeUDPPortTest, NoSocketIsReportedTheWayPerrorDoes) {
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
  // Every descriptor number below the limit is taken once the limit is 3.
  struct rlimit tight = previous;
  tight.rlim_cur = 3;
  testing::internal::CaptureStderr();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::optional<int> port = GetFreeUDPPort("127.0.0.1", 80);
  setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_EQ(port, std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Can't open stream socket.: Too many open files\n");
}

}  // namespace
}  // namespace tunnel_host
