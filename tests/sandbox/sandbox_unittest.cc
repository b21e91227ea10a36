#include "tests/sandbox/sandbox.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/wait.h"

namespace sandbox {
namespace {

using test_support::WaitUntil;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

Result Sh(const Options& options, const std::string& script, const std::string& input = "") {
  return Run(options, {"/bin/sh", "-c", script}, input);
}

// A host folder that the test removes again; under /tmp, which the sandbox hides unless bound.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/sandbox_test_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A number unique to this test process, so that its processes and names can be told apart from
// those of tests running beside it.
std::string Unique() {
  static int counter = 0;
  return std::to_string(getpid()) + std::to_string(++counter);
}

// What a run could leave on the host: processes whose command line holds `marker`, the named
// network namespace and veth of `peer`, and mounts.
struct HostTrace {
  std::vector<std::string> processes;
  bool netns = false;
  bool veth = false;
  std::set<std::string> mounts;
};

std::set<std::string> MountLines() {
  std::set<std::string> lines;
  std::istringstream table(ReadFile("/proc/self/mountinfo"));
  for (std::string line; std::getline(table, line);)
    lines.insert(line);
  return lines;
}

HostTrace Trace(const std::string& marker, const std::string& peer) {
  HostTrace trace;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::string cmdline = ReadFile(entry.path() / "cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    std::istringstream words(cmdline);
    for (std::string word; words >> word;) {
      if (word == marker) {
        trace.processes.push_back(name + ": " + cmdline);
        break;
      }
    }
  }
  trace.netns = fs::exists("/run/netns/" + peer);
  trace.veth = fs::exists("/sys/class/net/veth-" + peer);
  trace.mounts = MountLines();
  return trace;
}

// How many `sleep` processes with `marker` on their command line run now (a shell that is about to
// start one shows the marker too, but under its own name).
size_t RunningSleeps(const std::string& marker) {
  size_t count = 0;
  for (const std::string& process : Trace(marker, "").processes) {
    if (ReadFile("/proc/" + std::to_string(std::stoi(process)) + "/comm") == "sleep\n")
      ++count;
  }
  return count;
}

bool NothingLeft(const std::string& marker, const std::string& peer) {
  HostTrace trace = Trace(marker, peer);
  return trace.processes.empty() && !trace.netns && !trace.veth;
}

void ExpectNothingLeft(const std::string& marker,
                       const std::string& peer,
                       const std::set<std::string>& mounts_before) {
  HostTrace after = Trace(marker, peer);
  EXPECT_THAT(after.processes, IsEmpty());
  for (const std::string& process : after.processes)  // Not to leave them to the next test.
    kill(std::stoi(process), SIGKILL);
  EXPECT_FALSE(after.netns);
  EXPECT_FALSE(after.veth);
  std::vector<std::string> new_mounts;
  for (const std::string& line : after.mounts) {
    if (!mounts_before.count(line))
      new_mounts.push_back(line);
  }
  EXPECT_THAT(new_mounts, IsEmpty());
}

// Starts `line` without waiting for it, optionally as another user or in another folder, trying
// `fallback_program` when line[0] cannot be run; standard error goes to `err_path`.
pid_t Spawn(const std::vector<std::string>& line,
            const std::string& err_path,
            uid_t uid = 0,
            const std::string& cwd = "",
            const std::string& fallback_program = "") {
  std::vector<char*> argv;
  for (const std::string& arg : line)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0)
      _exit(200);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0)
      _exit(201);
    if (uid != 0 && (setgroups(0, nullptr) != 0 || setresgid(uid, uid, uid) != 0 ||
                     setresuid(uid, uid, uid) != 0))
      _exit(202);
    execv(argv[0], argv.data());
    if (!fallback_program.empty())
      execv(fallback_program.c_str(), argv.data());
    _exit(203);
  }
  return child;
}

int WaitStatus(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SandboxTest, ChangesToTheRootStayInside) {
  // A file of the lower layer, outside every bound tree, that the command deletes.
  std::string victim = "/var/tmp/sandbox_victim_" + Unique();
  std::ofstream(victim) << "kept";
  std::string passwd = ReadFile("/etc/passwd");
  std::string app = "/Applications/Sandbox Test " + Unique() + ".app";

  // The new user also runs a set-user-id copy of id from /tmp, as the product's tests do.
  Result result = Sh({}, "set -e; mkdir -p '" + app + "/Contents'; echo x > '" + app +
                             "/Contents/Info.plist'; cat '" + app +
                             "/Contents/Info.plist';"
                             "printf '#!/bin/sh\\n' > /usr/bin/osascript;"
                             "useradd -M sandboxtester; cp /usr/bin/id /tmp/id; chmod 4755 /tmp/id;"
                             "su sandboxtester -s /bin/sh -c 'id -un; /tmp/id -u';"
                             "rm " +
                             victim + "; test ! -e " + victim);

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "x\nsandboxtester\n0\n");
  EXPECT_FALSE(fs::exists(app));
  EXPECT_FALSE(fs::exists("/usr/bin/osascript"));
  EXPECT_EQ(ReadFile("/etc/passwd"), passwd);
  EXPECT_EQ(ReadFile(victim), "kept");
  fs::remove(victim);
}

TEST(SandboxTest, TmpRunAndShmAreFreshAndEmpty) {
  std::string marker = "/tmp/sandbox_marker_" + Unique();
  std::ofstream(marker) << "host";
  std::string shm_marker = "/dev/shm/sandbox_marker_" + Unique();
  std::ofstream(shm_marker) << "host";

  Result result =
      Sh({}, "stat -c '%n %a' /tmp /run /dev/shm; ls -A /tmp /run /dev/shm; echo in > /tmp/new");

  // The source and build trees are bound in at their own paths, so when they lie under /tmp their
  // top folders are the only entries /tmp may show.
  std::set<std::string> tree_tops;
  const char* source_dir = getenv("VELMORA_SOURCE_DIR");
  for (const fs::path& tree : {fs::path(source_dir ? source_dir : ""), fs::current_path()}) {
    auto part = tree.begin();
    if (tree.is_absolute() && ++part != tree.end() && *part == "tmp" && ++part != tree.end())
      tree_tops.insert(part->string());
  }
  std::string tmp_listing;
  for (const std::string& top : tree_tops)
    tmp_listing += top + "\n";

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "/tmp 1777\n/run 755\n/dev/shm 1777\n/dev/shm:\n\n/run:\n\n/tmp:\n" + tmp_listing);
  EXPECT_FALSE(fs::exists("/tmp/new"));
  EXPECT_EQ(ReadFile(marker), "host");
  EXPECT_EQ(ReadFile(shm_marker), "host");
  fs::remove(marker);
  fs::remove(shm_marker);
}

TEST(SandboxTest, BoundPathsAndBuildTreeAreTheHostsOwn) {
  TempDir dir;
  TempDir file_dir;
  std::string file = file_dir.path() + "/single";
  std::ofstream(dir.path() + "/from_host") << "host data";
  std::ofstream(file) << "one file";
  std::string cwd = fs::current_path();

  Options options;
  options.binds = {dir.path(), file};
  Result result =
      Sh(options, "set -e; pwd; cat " + dir.path() + "/from_host; echo; cat " + file +
                      "; echo; echo inside > " + dir.path() + "/from_sandbox; test -x " +
                      SandboxRunPath() + "; ls " + file_dir.path());

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, cwd + "\nhost data\none file\nsingle\n");
  EXPECT_EQ(ReadFile(dir.path() + "/from_sandbox"), "inside\n");
}

TEST(SandboxTest, TreesOnOtherFilesystemsAreBoundWhole) {
  // In a mount namespace of the test's own: a tmpfs given with --bind, and a tmpfs mounted inside
  // the build tree, which must come along with the build tree.
  TempDir dir;
  TempDir bound;
  std::string below_build =
      fs::path(SandboxRunPath()).parent_path().string() + "/mount_probe_" + Unique();
  fs::create_directory(below_build);
  std::string d = bound.path();
  std::string p = below_build;
  std::string script = "set -e; mount -t tmpfs tmpfs " + d + "; mount -t tmpfs tmpfs " + p +
                       "; echo a > " + d + "/f; echo b > " + p + "/f; " + SandboxRunPath() +
                       " --bind " + d + " -- /bin/sh -c 'cat " + d + "/f " + p +
                       "/f >&2; echo c > " + d + "/w; echo d > " + p + "/w'; cat " + d + "/w " + p +
                       "/w >&2";

  pid_t child =
      Spawn({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script},
            dir.path() + "/err");

  EXPECT_EQ(WaitStatus(child), 0);
  EXPECT_EQ(ReadFile(dir.path() + "/err"), "a\nb\nc\nd\n");
  EXPECT_TRUE(fs::is_empty(below_build));  // All of it went to the tmpfs.
  fs::remove_all(below_build);
}

TEST(SandboxTest, StandardStreamsArePassedThrough) {
  Result result = Sh({}, "tr a-z A-Z; echo to-err >&2", "hello\nworld\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "HELLO\nWORLD\n");
  EXPECT_EQ(result.err, "to-err\n");

  // More than a pipe holds, both ways at once; and input that COMMAND never reads.
  std::string big(3 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4096)
    big[i] = static_cast<char>('a' + (i / 4096) % 26);
  result = Sh({}, "cat; cat /dev/null >&2", big);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(result.out == big) << result.out.size();
  result = Sh({}, "exit 4", big);
  EXPECT_EQ(result.exit_status, 4);
}

struct StatusCase {
  const char* script;
  int status;
};

class SandboxExitStatusTest : public ::testing::TestWithParam<bool> {};

TEST_P(SandboxExitStatusTest, IsTheCommandsStatus) {
  Options options;
  options.pid = GetParam();
  for (StatusCase c :
       {StatusCase{"exit 0", 0}, StatusCase{"exit 3", 3}, StatusCase{"exit 124", 124},
        StatusCase{"kill -TERM $$", 143}, StatusCase{"kill -KILL $$", 137}}) {
    Result result = Sh(options, c.script);
    EXPECT_EQ(result.exit_status, c.status) << c.script << ": " << result.err;
  }
  Result missing = sandbox::Run(options, {"/no/such/program"});
  EXPECT_EQ(missing.exit_status, 127);
  EXPECT_THAT(missing.err, StartsWith("sandbox_run: cannot run /no/such/program: "));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPid, SandboxExitStatusTest, ::testing::Bool());

TEST(SandboxTest, NetHasOnlyLoopbackUp) {
  Options options;
  options.net = true;
  Result result = Sh(options,
                     "ls /sys/class/net; ip -o link show | cut -d' ' -f2,3; ping -c1 -W10 "
                     "127.0.0.1 >/dev/null && echo ping");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "lo\nlo: <LOOPBACK,UP,LOWER_UP>\nping\n");
}

TEST(SandboxTest, PeersReachTheSandboxOnlyOverTheirOwnPair) {
  Options options;
  options.peers = {"one", "two"};
  // Each step prints its name when it behaves as it should. Peer one is then given a route to peer
  // two through the sandbox and still must not get there.
  Result result = Sh(options, R"(
    ip netns exec one ip -o -4 addr show eth0 | grep -q ' 10.200.1.2/24 ' && echo one-addr
    ip netns exec two ip -o -4 addr show eth0 | grep -q ' 10.200.2.2/24 ' && echo two-addr
    ip -o -4 addr show veth-one | grep -q ' 10.200.1.1/24 ' && echo veth-one
    ip -o -4 addr show veth-two | grep -q ' 10.200.2.1/24 ' && echo veth-two
    ip netns exec one ip -o link show lo | grep -q 'UP' && echo one-lo
    ping -c1 -W10 10.200.1.2 >/dev/null && echo to-one
    ping -c1 -W10 10.200.2.2 >/dev/null && echo to-two
    ip netns exec one ping -c1 -W10 10.200.1.1 >/dev/null && echo one-to-sandbox
    ip netns exec two ping -c1 -W10 10.200.2.1 >/dev/null && echo two-to-sandbox
    ip netns exec one ping -c1 -W1 10.200.2.2 >/dev/null 2>&1 || echo one-not-two
    ip netns exec one ip route add 10.200.2.0/24 via 10.200.1.1
    ip netns exec two ip route add 10.200.1.0/24 via 10.200.2.1
    ip netns exec one ping -c1 -W1 10.200.2.2 >/dev/null 2>&1 || echo one-not-two-routed
    ip netns list | cut -d' ' -f1 | sort | tr '\n' ' '
  )");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "one-addr\ntwo-addr\nveth-one\nveth-two\none-lo\nto-one\nto-two\none-to-sandbox\n"
            "two-to-sandbox\none-not-two\none-not-two-routed\none two ")
      << result.err;
}

struct CleanupCase {
  const char* name;
  bool pid;
  int timeout_seconds;
  const char* ending;  // What the script does after starting its background processes.
  int status;
};

void PrintTo(const CleanupCase& c, std::ostream* out) {
  *out << c.name;
}

class SandboxCleanupTest : public ::testing::TestWithParam<CleanupCase> {};

TEST_P(SandboxCleanupTest, LeavesNothingOnTheHost) {
  const CleanupCase& c = GetParam();
  std::string peer = "c" + std::to_string(getpid() % 100000000);
  std::string marker = "7" + Unique();
  std::set<std::string> mounts_before = MountLines();

  Options options;
  options.pid = c.pid;
  options.peers = {peer};
  options.timeout_seconds = c.timeout_seconds;
  // Background processes in every kind of place: a plain child, a new session, the peer. They do
  // not hold the output pipes, so that a run that leaves them behind still returns.
  const std::string quiet = " </dev/null >/dev/null 2>&1 & ";
  Result result = Sh(options, "sleep " + marker + quiet + "setsid sleep " + marker + quiet +
                                  "ip netns exec " + peer + " sleep " + marker + quiet + c.ending);

  EXPECT_EQ(result.exit_status, c.status) << result.err;
  ExpectNothingLeft(marker, peer, mounts_before);
}

INSTANTIATE_TEST_SUITE_P(
    Endings,
    SandboxCleanupTest,
    ::testing::Values(CleanupCase{"Fails", false, 600, "exit 3", 3},
                      CleanupCase{"LeavesBackground", false, 600, "exit 0", 0},
                      CleanupCase{"LeavesBackgroundWithPid", true, 600, "exit 0", 0},
                      CleanupCase{"TimesOut", false, 1, "exec sleep 600 >/dev/null 2>&1", 124},
                      CleanupCase{"TimesOutWithPid", true, 1, "exec sleep 600 >/dev/null 2>&1",
                                  124}),
    [](const ::testing::TestParamInfo<CleanupCase>& info) { return info.param.name; });

struct SignalCase {
  const char* name;
  int signal;
  bool pid;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class SandboxSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SandboxSignalTest, KillsEverythingAndLeavesNothing) {
  const SignalCase& c = GetParam();
  TempDir dir;
  std::string peer = "s" + std::to_string(getpid() % 100000000);
  std::string marker = "7" + Unique();
  std::set<std::string> mounts_before = MountLines();
  Options options;
  options.pid = c.pid;
  options.peers = {peer};
  options.binds = {dir.path()};
  std::string ready = dir.path() + "/ready";
  pid_t child = Spawn(
      CommandLine(options,
                  {"/bin/sh", "-c",
                   "setsid sleep " + marker + " </dev/null >/dev/null 2>&1 & ip netns exec " +
                       peer + " sleep " + marker + " & touch " + ready + "; sleep " + marker}),
      dir.path() + "/err");
  // The new session's sleep, the peer's and the shell's own: all three must be running.
  bool started = WaitUntil("the sandbox's three sleeps to run",
                           [&] { return fs::exists(ready) && RunningSleeps(marker) == 3; });

  kill(child, c.signal);

  EXPECT_TRUE(started) << ReadFile(dir.path() + "/err");
  EXPECT_EQ(WaitStatus(child), 128 + c.signal);
  if (c.signal == SIGKILL) {
    // The supervisor had no say; what it left in charge cleans up right after it.
    EXPECT_TRUE(WaitUntil("the sandbox to clean up after its supervisor",
                          [&] { return NothingLeft(marker, peer); }));
  }
  ExpectNothingLeft(marker, peer, mounts_before);
}

INSTANTIATE_TEST_SUITE_P(Signals,
                         SandboxSignalTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM, false},
                                           SignalCase{"Int", SIGINT, false},
                                           SignalCase{"TermWithPid", SIGTERM, true},
                                           SignalCase{"Kill", SIGKILL, false},
                                           SignalCase{"KillWithPid", SIGKILL, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return info.param.name;
                         });

TEST(SandboxTest, PidShowsOnlyTheSandboxsProcesses) {
  Options options;
  options.pid = true;
  Result result = Sh(options, "sleep 600 & ps -A -o pid=,comm=");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::istringstream lines(result.out);
  std::set<std::string> names;
  std::string first;
  std::getline(lines, first);
  EXPECT_THAT(first, MatchesRegex(" *1 sandbox_run"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string pid, name;
    fields >> pid >> name;
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"sh", "sleep", "ps"})) << result.out;
}

class SandboxReaperTest : public ::testing::TestWithParam<bool> {};

TEST_P(SandboxReaperTest, KilledOrphanDoesNotLingerDefunct) {
  Options options;
  options.pid = GetParam();
  // The inner shell exits at once, so the sleep is orphaned before it is killed; nobody but the
  // sandbox's reaper can collect it then.
  Result result = Sh(options, R"(
    sh -c 'sleep 600 >/dev/null 2>&1 & echo $! > /tmp/orphan'
    orphan=$(cat /tmp/orphan)
    kill -KILL "$orphan"
    for i in $(seq 600); do
      [ -e /proc/$orphan ] || exit 0
      sleep 0.05
    done
    echo "timed out after 30 s waiting for the killed orphan to be reaped:"
    ps -o pid=,stat=,comm= -p "$orphan"
    exit 1
  )");
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPid, SandboxReaperTest, ::testing::Bool());

struct SetupFailureCase {
  const char* name;
  std::vector<std::string> args;  // After the program's path.
  uid_t uid;
  bool cwd_in_tmp;     // Start in a host folder under /tmp that is not bound.
  const char* reason;  // The start of the one line on standard error.
};

void PrintTo(const SetupFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class SandboxSetupFailureTest : public ::testing::TestWithParam<SetupFailureCase> {};

TEST_P(SandboxSetupFailureTest, Gives125AndOneLine) {
  const SetupFailureCase& c = GetParam();
  TempDir dir;
  chmod(dir.path().c_str(), 0777);
  std::string err_path = dir.path() + "/err";
  std::vector<std::string> line = {SandboxRunPath()};
  line.insert(line.end(), c.args.begin(), c.args.end());
  // The build tree may lie where other users cannot reach it; then a copy is run.
  std::string copy = dir.path() + "/sandbox_run";
  fs::copy_file(SandboxRunPath(), copy);

  pid_t child = Spawn(line, err_path, c.uid, c.cwd_in_tmp ? dir.path() : "", copy);

  EXPECT_EQ(WaitStatus(child), 125);
  std::string err = ReadFile(err_path);
  EXPECT_THAT(err, StartsWith(std::string("sandbox_run: ") + c.reason));
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Causes,
    SandboxSetupFailureTest,
    ::testing::Values(
        SetupFailureCase{"NotRoot",
                         {"--", "true"},
                         65534,
                         false,
                         "needs root: running as uid 65534"},
        SetupFailureCase{"MissingBind",
                         {"--bind", "/no/such/path", "--", "true"},
                         0,
                         false,
                         "bind /no/such/path: No such file or directory"},
        SetupFailureCase{"BadPeerName",
                         {"--peer", "name-too-long", "--", "true"},
                         0,
                         false,
                         "bad arguments: bad peer name \"name-too-long\""},
        SetupFailureCase{"UnknownOption",
                         {"--network", "--", "true"},
                         0,
                         false,
                         "bad arguments: unknown option --network"},
        SetupFailureCase{"NoCommand", {"--net", "--"}, 0, false, "bad arguments: no COMMAND given"},
        SetupFailureCase{"WorkingDirectoryHidden", {"--", "true"}, 0, true, "working directory "}),
    [](const ::testing::TestParamInfo<SetupFailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sandbox
