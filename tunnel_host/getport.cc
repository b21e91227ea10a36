#include "tunnel_host/getport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tunnel_host {

std::optional<int> GetFreeUDPPort(const char* ipv4_address, uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    perror("Can't open stream socket.");
    return std::nullopt;
  }
  sockaddr_in remote = {};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  sockaddr_in local = {};
  socklen_t local_length = sizeof(local);
  if (inet_pton(AF_INET, ipv4_address, &remote.sin_addr) != 1 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0) {
    close(fd);
    return std::nullopt;
  }
  close(fd);
  return ntohs(local.sin_port);
}

}  // namespace tunnel_host
