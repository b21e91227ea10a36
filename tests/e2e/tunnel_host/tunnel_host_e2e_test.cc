// End-to-end tests of the VPN host, run whole inside the sandbox harness (as root, with a private
// root file system, PID namespace and a peer network namespace "peer"). Each test installs the
// browser's Helpers folder with the built host and Debian's WireGuard tools, the osascript
// stand-in, and a WireGuard peer that also owns the port probe's address; then it drives the host
// through pipes the way the browser does, one framed request per run.
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <velmora/product_settings.h>
#include <nlohmann/json.hpp>

#include "gtest/gtest.h"
#include "tunnel_host/test_util.h"

namespace {

using nlohmann::json;
using std::chrono::seconds;
using tunnel_host::EntryExists;
using tunnel_host::ReadFile;
using tunnel_host::WriteFile;

const std::string kHelpers =
    "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers";
const std::string kHost = kHelpers + "/tunnel_host";
constexpr char kConfig[] = "/tmp/wg98.conf";
constexpr char kStatusFile[] = "/tmp/WG_status.json";
constexpr char kFifo[] = "/tmp/WG_fifo";
constexpr char kAnswerFile[] = "/var/lib/osascript-standin/answer";
constexpr char kPromptLog[] = "/var/lib/osascript-standin/prompts";
constexpr char kHostErrors[] = "/var/tmp/tunnel_host.stderr";
constexpr char kPeerTunnelAddress[] = "10.8.0.1";

constexpr char kConnectPrompt[] = "Enter password to connect Velmora VPN";
constexpr char kDisconnectPrompt[] = "Enter password to disconnect Velmora VPN";
constexpr char kReconnectPrompt[] =
    "Velmora VPN is disconnected!\n Enter password to reconect Velmora VPN";

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Runs a bash command line; returns its exit status.
int Sh(const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShOut(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
    out.append(buffer, n);
  }
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') {
    out.pop_back();
  }
  return out;
}

bool WaitFor(const std::function<bool()>& condition, seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return condition();
}

bool PingPeer() {
  return Sh(std::string("ping -c 1 -W 2 ") + kPeerTunnelAddress + " >/dev/null 2>&1") == 0;
}

bool TunnelInterfaceExists() {
  return Sh("ip link show wg98 >/dev/null 2>&1") == 0;
}

// Process ids whose command name is `name`, in this sandbox's PID namespace.
std::vector<pid_t> ProcessesNamed(const std::string& name) {
  std::vector<pid_t> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string file = entry.path().filename();
    if (file.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::optional<std::string> comm = ReadFile(entry.path() / "comm");
    if (comm && *comm == name + "\n") {
      pids.push_back(std::stoi(file));
    }
  }
  return pids;
}

std::vector<std::string> Prompts() {
  std::vector<std::string> prompts;
  std::string log = ReadFile(kPromptLog).value_or("");
  size_t start = 0;
  for (size_t end; (end = log.find('\0', start)) != std::string::npos; start = end + 1) {
    prompts.push_back(log.substr(start, end - start));
  }
  return prompts;
}

std::string Frame(const std::string& message) {
  uint32_t n = static_cast<uint32_t>(message.size());
  std::string framed = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                        static_cast<char>(n >> 24)};
  return framed + message;
}

struct HostRun {
  int exit_status = -1;
  std::string out;
  bool output_closed = false;  // the output ended within the time allowed
};

// Starts the host as the browser does (the caller's origin as its argument, pipes on standard
// input and output), writes `input`, and reads the output until it ends or `limit` has passed.
HostRun RunHost(const std::string& input, seconds limit = seconds(60)) {
  int in_pipe[2], out_pipe[2];
  EXPECT_EQ(pipe2(in_pipe, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    int err = open(kHostErrors, O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(err, STDERR_FILENO);
    execl(kHost.c_str(), kHost.c_str(), "chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write(in_pipe[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in_pipe[1]);
  HostRun run;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd p = {out_pipe[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char buffer[4096];
    ssize_t n = read(out_pipe[0], buffer, sizeof(buffer));
    if (n <= 0) {
      run.output_closed = n == 0;
      break;
    }
    run.out.append(buffer, static_cast<size_t>(n));
  }
  close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// Sends one request and returns the reply without its frame; checks the frame and the exit.
std::string Ask(const json& request) {
  HostRun run = RunHost(Frame(request.dump()));
  EXPECT_EQ(run.exit_status, 0) << request;
  EXPECT_TRUE(run.output_closed) << request;
  if (run.out.size() < 4) {
    ADD_FAILURE() << "no reply to " << request;
    return "";
  }
  std::string reply = run.out.substr(4);
  EXPECT_EQ(run.out.substr(0, 4), Frame(reply).substr(0, 4)) << reply;
  return reply;
}

class TunnelHostE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(geteuid(), 0u) << "run inside the sandbox harness";
    std::string host_binary = Env("TUNNEL_HOST_BINARY");
    std::string standin = Env("OSASCRIPT_STANDIN");
    ASSERT_FALSE(host_binary.empty() || standin.empty());
    ASSERT_EQ(Sh("mkdir -p \"" + kHelpers +
                 "\" /var/lib/osascript-standin /etc/wgpeer && "
                 "cp \"" +
                 host_binary + "\" \"" + kHost +
                 "\" && "
                 "cp /usr/bin/wg /usr/bin/wg-quick /usr/bin/wireguard-go /usr/bin/bash \"" +
                 kHelpers +
                 "\"/ && "
                 "install -m 0755 \"" +
                 standin +
                 "\" /usr/bin/osascript && "
                 "echo password > " +
                 kAnswerFile),
              0);
    StartPeer();
  }

  void TearDown() override {
    if (listener_ > 0) {
      kill(listener_, SIGKILL);
      waitpid(listener_, nullptr, 0);
    }
    if (HasFailure()) {
      std::cerr << "host's standard error:\n"
                << ReadFile(kHostErrors).value_or("") << "\nprocesses:\n"
                << ShOut("ps -Ao pid,ppid,stat,wchan:20,args") << "\n";
    }
  }

  // The peer: its own keys, a WireGuard interface with 10.8.0.1 answering for our 10.8.0.2, and
  // the probe's address. Its wireguard-go runs under another name, so the host's process test
  // sees only the host's own tunnel.
  void StartPeer() {
    client_private_ = ShOut("wg genkey");
    client_public_ = ShOut("echo " + client_private_ + " | wg pubkey");
    std::string peer_private = ShOut("wg genkey");
    peer_public_ = ShOut("echo " + peer_private + " | wg pubkey");
    WriteFile("/etc/wgpeer/wgp.conf", "[Interface]\nPrivateKey = " + peer_private +
                                          "\nListenPort = 51820\n"
                                          "Address = 10.8.0.1/24, fd00:8::1/64\n"
                                          "[Peer]\nPublicKey = " +
                                          client_public_ +
                                          "\nAllowedIPs = 10.8.0.2/32, fd00:8::2/128\n");
    chmod("/etc/wgpeer/wgp.conf", 0600);
    ASSERT_EQ(
        Sh("cp /usr/bin/wireguard-go /usr/local/bin/wgpeer-go && "
           "ip netns exec peer env WG_QUICK_USERSPACE_IMPLEMENTATION=/usr/local/bin/wgpeer-go "
           "wg-quick up /etc/wgpeer/wgp.conf >/dev/null 2>&1 && "
           "ip netns exec peer ip addr add " +
           std::string(velmora::settings::kPortProbeAddress) +
           "/32 dev lo && "
           "ip route add " +
           std::string(velmora::settings::kPortProbeAddress) + "/32 via 10.200.1.2"),
        0);
  }

  // A TCP listener on port 80 in the peer's namespace, for the port probe.
  void StartProbeListener() {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    listener_ = fork();
    if (listener_ == 0) {
      int ns = open("/run/netns/peer", O_RDONLY | O_CLOEXEC);
      if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
        _exit(1);
      }
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      int one = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(80);
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
          listen(fd, 16) != 0) {
        _exit(1);
      }
      [[maybe_unused]] ssize_t w = write(ready[1], "r", 1);
      while (true) {
        int connection = accept(fd, nullptr, nullptr);
        if (connection >= 0) {
          close(connection);
        }
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the probe listener did not start";
    close(ready[0]);
  }

  json ConnectRequest() const {
    return {{"type", "connect"},
            {"params",
             {{"wgPrivateKey", client_private_},
              {"ipV4", "10.8.0.2"},
              {"ipV6", "fd00:8::2"},
              {"hostPublicKey", peer_public_},
              {"host", "10.200.1.2"},
              {"port", 51820},
              {"address", "198.51.100.7"},
              {"sessionId", -5},
              {"nodeAddress", "node-1"}}}};
  }

  void SetAnswer(const std::string& answer) { WriteFile(kAnswerFile, answer + "\n"); }

  // Connects with the password given and checks that the tunnel is really up.
  void ConnectAndCheckTunnel() {
    StartProbeListener();
    EXPECT_EQ(Ask(ConnectRequest()), std::string(R"({"result":true,"response":)") + kStatus + "}");
    EXPECT_EQ(ReadFile(kStatusFile), kStatus);
    EXPECT_TRUE(WaitFor(PingPeer, seconds(20))) << "no ping crossed the tunnel";
  }

  static constexpr char kStatus[] =
      R"({"address":"198.51.100.7","interface":"wg98","nodeAddress":"node-1","sessionId":-5})";

  std::string client_private_, client_public_, peer_public_;
  pid_t listener_ = -1;
};

TEST_F(TunnelHostE2eTest, InstallationChecks) {
  EXPECT_EQ(Ask({{"type", "isWgInstalled"}}), R"({"result":true})");
  EXPECT_EQ(Ask({{"type", "wgInstall"}}), R"({"result":true})");
  ASSERT_EQ(Sh("mv \"" + kHelpers + "/wg-quick\" /var/tmp/wg-quick"), 0);
  EXPECT_EQ(Ask({{"type", "isWgInstalled"}}), R"({"result":false})");
  EXPECT_EQ(Ask({{"type", "wgInstall"}}), R"({"result":false})");
  ASSERT_EQ(Sh("mv /var/tmp/wg-quick \"" + kHelpers + "/wg-quick\" && rm \"" + kHelpers +
               "/wireguard-go\" && mkdir \"" + kHelpers + "/wireguard-go\""),
            0);
  EXPECT_EQ(Ask({{"type", "isWgInstalled"}}), R"({"result":true})");
  EXPECT_EQ(Ask({{"type", "wgInstall"}}), R"({"result":true})");
}

TEST_F(TunnelHostE2eTest, ConnectStatusDisconnect) {
  EXPECT_FALSE(EntryExists(kFifo));
  ConnectAndCheckTunnel();
  // The first run started a monitor that outlived it.
  struct stat st;
  ASSERT_EQ(lstat(kFifo, &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(lstat(kConfig, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::string config = ReadFile(kConfig).value_or("");
  EXPECT_EQ(std::count(config.begin(), config.end(), '\n'), 10);
  EXPECT_NE(config.find("PrivateKey = " + client_private_ + "\n"), std::string::npos);
  // The tools came from the Helpers folder, which PATH puts first.
  std::vector<pid_t> tunnel = ProcessesNamed("wireguard-go");
  ASSERT_EQ(tunnel.size(), 1u);
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(tunnel[0]) + "/exe"),
            kHelpers + "/wireguard-go");

  EXPECT_EQ(Ask({{"type", "status"}}),
            std::string(R"({"result":true, "response":)") + kStatus + "}");

  EXPECT_EQ(Ask({{"type", "disconnect"}}), R"({"result":true})");
  EXPECT_FALSE(TunnelInterfaceExists());
  EXPECT_FALSE(PingPeer());
  EXPECT_TRUE(WaitFor([] { return ProcessesNamed("wireguard-go").empty(); }, seconds(10)));
  EXPECT_FALSE(EntryExists(kStatusFile));
  EXPECT_TRUE(EntryExists(kConfig));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kConnectPrompt, kDisconnectPrompt}));
  EXPECT_EQ(Ask({{"type", "status"}}), R"({"result":false})");
  // The monitor takes one code per 15-second cycle: start, stop, then quit.
  EXPECT_TRUE(WaitFor([] { return !EntryExists(kFifo); }, seconds(75)))
      << "the monitor did not end";
  EXPECT_TRUE(WaitFor([] { return ProcessesNamed("tunnel_host").empty(); }, seconds(5)));
}

TEST_F(TunnelHostE2eTest, CancelledConnectLeavesAnEarlierStatus) {
  StartProbeListener();
  WriteFile(kStatusFile, "earlier");
  SetAnswer("cancel");
  EXPECT_EQ(Ask(ConnectRequest()), R"({"result":false})");
  EXPECT_EQ(ReadFile(kStatusFile), "earlier");
  EXPECT_FALSE(TunnelInterfaceExists());
  EXPECT_EQ(Prompts(), std::vector<std::string>{kConnectPrompt});
  EXPECT_TRUE(EntryExists(kConfig));
}

TEST_F(TunnelHostE2eTest, ReconnectWhenThePasswordIsGiven) {
  ConnectAndCheckTunnel();
  std::vector<pid_t> tunnel = ProcessesNamed("wireguard-go");
  ASSERT_EQ(tunnel.size(), 1u);
  ASSERT_EQ(kill(tunnel[0], SIGKILL), 0);
  ASSERT_TRUE(WaitFor([] { return !PingPeer(); }, seconds(10)));
  ASSERT_TRUE(WaitFor([] { return Prompts().size() == 2; }, seconds(60))) << "no reconnect prompt";
  EXPECT_EQ(Prompts()[1], kReconnectPrompt);
  EXPECT_TRUE(WaitFor(PingPeer, seconds(30))) << "the tunnel did not come back";
  EXPECT_EQ(ReadFile(kStatusFile), kStatus);
  EXPECT_TRUE(EntryExists(kFifo));
  EXPECT_EQ(ProcessesNamed("wireguard-go").size(), 1u);
}

TEST_F(TunnelHostE2eTest, DeclinedReconnectEndsTheMonitor) {
  ConnectAndCheckTunnel();
  SetAnswer("cancel");
  std::vector<pid_t> tunnel = ProcessesNamed("wireguard-go");
  ASSERT_EQ(tunnel.size(), 1u);
  ASSERT_EQ(kill(tunnel[0], SIGKILL), 0);
  ASSERT_TRUE(WaitFor([] { return !EntryExists(kFifo); }, seconds(60)))
      << "the monitor did not end";
  EXPECT_FALSE(EntryExists(kStatusFile));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kConnectPrompt, kReconnectPrompt}));
  EXPECT_TRUE(WaitFor([] { return ProcessesNamed("tunnel_host").empty(); }, seconds(5)));
  EXPECT_EQ(Ask({{"type", "status"}}), R"({"result":false})");
}

TEST_F(TunnelHostE2eTest, HostileConnectWritesNothingAndRunsNothing) {
  StartProbeListener();
  json request = ConnectRequest();
  request["params"]["wgPrivateKey"] = client_private_ + "\nPostUp = touch /var/tmp/owned";
  EXPECT_EQ(Ask(request), R"({"error":"invalid params"})");
  request = ConnectRequest();
  request["params"]["host"] = "10.200.1.2:51820\nPostUp = touch /var/tmp/owned #";
  EXPECT_EQ(Ask(request), R"({"error":"invalid params"})");
  EXPECT_FALSE(EntryExists(kConfig));
  EXPECT_FALSE(EntryExists(kStatusFile));
  EXPECT_FALSE(EntryExists("/var/tmp/owned"));
  EXPECT_EQ(Prompts(), std::vector<std::string>{});

  // A configuration path planted by someone else is not written through nor run.
  WriteFile("/var/tmp/target", "precious");
  ASSERT_EQ(symlink("/var/tmp/target", kConfig), 0);
  EXPECT_EQ(Ask(ConnectRequest()), R"({"result":false})");
  EXPECT_EQ(Ask({{"type", "disconnect"}}), R"({"result":false})");
  unlink(kConfig);
  WriteFile(kConfig, "[Interface]\nPostUp = touch /var/tmp/owned\n");
  ASSERT_EQ(chown(kConfig, 65534, 65534), 0);
  EXPECT_EQ(Ask(ConnectRequest()), R"({"result":false})");
  EXPECT_EQ(Ask({{"type", "disconnect"}}), R"({"result":false})");
  EXPECT_EQ(ReadFile("/var/tmp/target"), "precious");
  EXPECT_FALSE(EntryExists("/var/tmp/owned"));
  EXPECT_EQ(Prompts(), std::vector<std::string>{});
  EXPECT_FALSE(TunnelInterfaceExists());
}

TEST_F(TunnelHostE2eTest, FailedProbeEndsWithoutReplyAndReleasesTheOutput) {
  // No listener on the probe's port: the connection is refused.
  EXPECT_FALSE(EntryExists(kFifo));
  HostRun run = RunHost(Frame(ConnectRequest().dump()), seconds(5));
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.out, "");
  // The run has just started a monitor, and its output still ended at once.
  EXPECT_TRUE(run.output_closed);
  EXPECT_TRUE(EntryExists(kFifo));
  EXPECT_FALSE(EntryExists(kConfig));
  EXPECT_EQ(Prompts(), std::vector<std::string>{});
}

TEST_F(TunnelHostE2eTest, InputEndingEarlyGetsNoReply) {
  HostRun run = RunHost(std::string("\x10\x00\x00\x00{\"type\"", 11), seconds(5));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.output_closed);
  EXPECT_NE(ReadFile(kHostErrors).value_or("").find("input ended"), std::string::npos);
}

}  // namespace
