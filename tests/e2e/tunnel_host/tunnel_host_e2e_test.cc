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
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <velmora/product_settings.h>
#include <nlohmann/json.hpp>

#include "gtest/gtest.h"
#include "tests/support/wait.h"
#include "tunnel_host/test_util.h"

namespace {

using nlohmann::json;
using std::chrono::seconds;
using test_support::WaitUntil;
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
constexpr char kHoldFile[] = "/var/lib/osascript-standin/hold";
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

bool PingPeer() {
  return Sh(std::string("ping -c 1 -W 2 ") + kPeerTunnelAddress + " >/dev/null 2>&1") == 0;
}

bool TunnelInterfaceExists() {
  return Sh("ip link show wg98 >/dev/null 2>&1") == 0;
}

// Process ids of the live processes (zombies left out) whose command name is `name`, in this
// sandbox's PID namespace.
std::vector<pid_t> ProcessesNamed(const std::string& name) {
  std::vector<pid_t> pids;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end;
       it.increment(error)) {
    std::string file = it->path().filename();
    if (file.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    // "pid (comm) state ...": the command name may hold blanks, so the state follows the last ')'.
    std::string stat = ReadFile(it->path() / "stat").value_or("");
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) {
      continue;
    }
    if (stat.substr(open + 1, close - open - 1) == name && stat[close + 2] != 'Z') {
      pids.push_back(std::stoi(file));
    }
  }
  return pids;
}

// Writes one monitor code into the FIFO, as the host's commands do; false when no monitor reads.
bool SendCode(int32_t code) {
  int fd = open(kFifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  bool sent = write(fd, &code, sizeof(code)) == sizeof(code);
  close(fd);
  return sent;
}

// Whether a monitor has the FIFO open for reading; it sees an empty cycle at most.
bool MonitorReads() {
  int fd = open(kFifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  close(fd);
  return true;
}

// Whether every code sent so far has been taken from the FIFO.
bool FifoDrained() {
  int fd = open(kFifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int pending = -1;
  if (fd >= 0) {
    if (ioctl(fd, FIONREAD, &pending) != 0) {
      pending = -1;
    }
    close(fd);
  }
  return pending == 0;
}

// Runs `body` in a child process as another user than the host's; answers whether it succeeded.
bool AsOtherUser(const std::function<bool()>& body) {
  pid_t child = fork();
  if (child == 0) {
    _exit(setgid(65534) == 0 && setuid(65534) == 0 && body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// A host started as the browser starts it, not yet given its input.
struct StartedHost {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
};

// Starts the host as the browser does (the caller's origin as its argument, pipes on standard
// input and output). With a `gate`, the host is run only once it has read one byte from it.
StartedHost StartHost(int gate = -1) {
  int in_pipe[2], out_pipe[2];
  EXPECT_EQ(pipe2(in_pipe, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char byte;
    if (gate >= 0 && read(gate, &byte, 1) != 1) {
      _exit(126);
    }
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
  return {pid, in_pipe[1], out_pipe[0]};
}

// Writes `input` to a started host, reads its output until it ends or `limit` has passed, and
// waits for it to exit.
HostRun FinishHost(const StartedHost& host,
                   const std::string& input,
                   seconds limit = seconds(120)) {
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write(host.in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(host.in);
  HostRun run;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd p = {host.out, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char buffer[4096];
    ssize_t n = read(host.out, buffer, sizeof(buffer));
    if (n <= 0) {
      run.output_closed = n == 0;
      break;
    }
    run.out.append(buffer, static_cast<size_t>(n));
  }
  close(host.out);
  int status = 0;
  waitpid(host.pid, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

HostRun RunHost(const std::string& input, seconds limit = seconds(120)) {
  return FinishHost(StartHost(), input, limit);
}

// The reply of a run without its frame; checks the frame and the exit.
std::string ReplyOf(const HostRun& run, const std::string& what) {
  EXPECT_EQ(run.exit_status, 0) << what;
  EXPECT_TRUE(run.output_closed) << what;
  if (run.out.size() < 4) {
    ADD_FAILURE() << "no reply to " << what;
    return "";
  }
  std::string reply = run.out.substr(4);
  EXPECT_EQ(run.out.substr(0, 4), Frame(reply).substr(0, 4)) << reply;
  return reply;
}

// Sends one request and returns the reply without its frame; checks the frame and the exit.
std::string Ask(const json& request) {
  return ReplyOf(RunHost(Frame(request.dump())), request.dump());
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

  // Connects with the password given and checks that the tunnel is really up. A monitor started
  // by the connect run itself might not read its FIFO yet when the start code is sent, and would
  // never watch; so an earlier run starts it.
  void ConnectAndCheckTunnel() {
    EXPECT_EQ(Ask({{"type", "isWgInstalled"}}), R"({"result":true})");
    ASSERT_TRUE(WaitUntil("the monitor to read its FIFO", MonitorReads));
    StartProbeListener();
    EXPECT_EQ(Ask(ConnectRequest()), std::string(R"({"result":true,"response":)") + kStatus + "}");
    EXPECT_EQ(ReadFile(kStatusFile), kStatus);
    EXPECT_TRUE(WaitUntil("a ping to cross the tunnel", PingPeer));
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
  ASSERT_TRUE(
      WaitUntil("the monitor to make " + std::string(kFifo), [] { return EntryExists(kFifo); }));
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

  // A monitor that took the start code only after the tunnel went down would ask to reconnect.
  ASSERT_TRUE(WaitUntil("the monitor to take the start code", FifoDrained));
  EXPECT_EQ(Ask({{"type", "disconnect"}}), R"({"result":true})");
  EXPECT_FALSE(TunnelInterfaceExists());
  EXPECT_FALSE(PingPeer());
  EXPECT_TRUE(WaitUntil("the tunnel's wireguard-go to end",
                        [] { return ProcessesNamed("wireguard-go").empty(); }));
  EXPECT_FALSE(EntryExists(kStatusFile));
  EXPECT_TRUE(EntryExists(kConfig));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kConnectPrompt, kDisconnectPrompt}));
  EXPECT_EQ(Ask({{"type", "status"}}), R"({"result":false})");
  // The monitor takes one code per 15-second cycle: stop, then quit.
  EXPECT_TRUE(WaitUntil(
      "the monitor to take kQuit and remove its FIFO", [] { return !EntryExists(kFifo); },
      seconds(120)));
  EXPECT_TRUE(WaitUntil("the monitor process to end",
                        [] { return ProcessesNamed("tunnel_host").empty(); }));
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
  ASSERT_TRUE(WaitUntil("the tunnel to stop answering", [] { return !PingPeer(); }));
  ASSERT_TRUE(WaitUntil(
      "the monitor's reconnect prompt", [] { return Prompts().size() == 2; }, seconds(120)));
  EXPECT_EQ(Prompts()[1], kReconnectPrompt);
  EXPECT_TRUE(WaitUntil("the reconnected tunnel to answer a ping", PingPeer));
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
  ASSERT_TRUE(WaitUntil(
      "the monitor to end after the declined prompt", [] { return !EntryExists(kFifo); },
      seconds(120)));
  EXPECT_FALSE(EntryExists(kStatusFile));
  EXPECT_EQ(Prompts(), (std::vector<std::string>{kConnectPrompt, kReconnectPrompt}));
  EXPECT_TRUE(WaitUntil("the monitor process to end",
                        [] { return ProcessesNamed("tunnel_host").empty(); }));
  EXPECT_EQ(Ask({{"type", "status"}}), R"({"result":false})");
}

// Another user plants a link at the status file's path while the password prompt is open: the
// tunnel comes up all the same, so the reply says so; nothing is written through the link.
TEST_F(TunnelHostE2eTest, StatusEntryPlantedDuringThePromptStillGetsTheSuccessReply) {
  StartProbeListener();
  WriteFile("/var/tmp/target", "precious");
  // The test reads the monitor codes itself; with the FIFO in place no monitor is started.
  ASSERT_EQ(mkfifo(kFifo, 0700), 0);
  int codes = open(kFifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(codes, 0);
  WriteFile(kHoldFile, "");
  StartedHost host = StartHost();
  std::string request = ConnectRequest().dump();
  signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(write(host.in, Frame(request).data(), request.size() + 4),
            static_cast<ssize_t>(request.size() + 4));
  ASSERT_TRUE(WaitUntil("the connect prompt", [] { return !Prompts().empty(); }));
  ASSERT_TRUE(AsOtherUser([] { return symlink("/var/tmp/target", kStatusFile) == 0; }));
  ASSERT_EQ(unlink(kHoldFile), 0);  // the user gives the password
  HostRun run = FinishHost(host, "");

  EXPECT_EQ(ReplyOf(run, "connect"), std::string(R"({"result":true,"response":)") + kStatus + "}");
  EXPECT_TRUE(WaitUntil("a ping to cross the tunnel", PingPeer));
  EXPECT_NE(ReadFile(kHostErrors).value_or("").find("refusing /tmp/WG_status.json"),
            std::string::npos);
  EXPECT_EQ(ReadFile("/var/tmp/target"), "precious");
  struct stat st;
  ASSERT_EQ(lstat(kStatusFile, &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(st.st_uid, 65534u);
  int32_t code = 0;
  EXPECT_EQ(read(codes, &code, sizeof(code)), 4);
  EXPECT_EQ(code, 1) << "kStartWatching";
  close(codes);
}

// First runs started together all find no FIFO; only the one whose mkfifo made it keeps a monitor.
TEST_F(TunnelHostE2eTest, TwelveFirstRunsAtOnceLeaveOneMonitor) {
  int gate[2];
  ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
  std::vector<StartedHost> hosts;
  for (int i = 0; i < 12; ++i) {
    hosts.push_back(StartHost(gate[0]));
  }
  // One byte for each: all twelve go at once.
  ASSERT_EQ(write(gate[1], std::string(hosts.size(), 'g').data(), hosts.size()),
            static_cast<ssize_t>(hosts.size()));
  close(gate[0]);
  close(gate[1]);
  for (const StartedHost& host : hosts) {
    EXPECT_EQ(ReplyOf(FinishHost(host, Frame(R"({"type":"isWgInstalled"})")), "isWgInstalled"),
              R"({"result":true})");
  }
  ASSERT_TRUE(WaitUntil("one tunnel_host, the monitor, left running",
                        [] { return ProcessesNamed("tunnel_host").size() == 1; }));
  ASSERT_TRUE(WaitUntil("a monitor reading its FIFO to send kQuit to", [] { return SendCode(2); }));
  EXPECT_TRUE(WaitUntil("the monitor to take kQuit and remove its FIFO",
                        [] { return !EntryExists(kFifo); }));
  EXPECT_TRUE(WaitUntil("the monitor process to end",
                        [] { return ProcessesNamed("tunnel_host").empty(); }));
}

TEST_F(TunnelHostE2eTest, HostileConnectWritesNothingAndRunsNothing) {
  StartProbeListener();
  json request = ConnectRequest();
  request["params"]["wgPrivateKey"] = client_private_ + "\nPostUp = touch /var/tmp/owned";
  EXPECT_EQ(Ask(request), R"({"result":false})");
  request = ConnectRequest();
  request["params"]["host"] = "10.200.1.2:51820\nPostUp = touch /var/tmp/owned #";
  EXPECT_EQ(Ask(request), R"({"result":false})");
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
  HostRun run = RunHost(Frame(ConnectRequest().dump()));
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.out, "");
  // The run has just started a monitor, and its output still ended.
  EXPECT_TRUE(run.output_closed);
  EXPECT_TRUE(WaitUntil("the monitor the run started to make " + std::string(kFifo),
                        [] { return EntryExists(kFifo); }));
  EXPECT_FALSE(EntryExists(kConfig));
  EXPECT_EQ(Prompts(), std::vector<std::string>{});
}

TEST_F(TunnelHostE2eTest, InputEndingEarlyGetsNoReply) {
  HostRun run = RunHost(std::string("\x10\x00\x00\x00{\"type\"", 11));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.output_closed);
  EXPECT_NE(ReadFile(kHostErrors).value_or("").find("input ended"), std::string::npos);
}

}  // namespace
