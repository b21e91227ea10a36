// sandbox_run: runs a command as root in a throwaway copy of this machine. See README.md.
//
// Process layout: this process stays on the host as the supervisor (timeout, signals, and the final
// kill of everything below it, as a child subreaper). Its child enters the new namespaces, builds
// the overlay root, chroots, sets up the peers and then waits for COMMAND as its parent; with --pid
// that child is the namespace's init. Every mount lives in the child's private mount namespace, and
// every namespace is held only by processes of the sandbox, so killing them takes everything else
// along.

#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sandbox/process_tree.h"
#include "tests/sandbox/run_options.h"

namespace sandbox {
namespace {

constexpr int kSetupFailed = 125;
constexpr int kTimedOut = 124;

// Where the child builds the new root. A tmpfs is mounted here in the private mount namespace only;
// the host's /tmp is untouched.
constexpr char kStaging[] = "/tmp";
constexpr char kRoot[] = "/tmp/root";

void WriteLine(const std::string& line) {
  std::string text = "sandbox_run: " + line + "\n";
  ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

[[noreturn]] void Fail(const std::string& what, const std::string& reason) {
  WriteLine(what + ": " + reason);
  _exit(kSetupFailed);
}

[[noreturn]] void FailErrno(const std::string& what) {
  Fail(what, strerror(errno));
}

void Mount(const char* source,
           const std::string& target,
           const char* type,
           unsigned long flags,
           const std::string& data = "") {
  if (mount(source, target.c_str(), type, flags, data.empty() ? nullptr : data.c_str()) != 0) {
    std::string what = "mount ";
    what += type ? type : (source ? source : "");
    FailErrno(what + " on " + target);
  }
}

void BindTree(const std::string& source, const std::string& target) {
  Mount(source.c_str(), target, nullptr, MS_BIND | MS_REC);
}

void MountTmpfs(const std::string& target, const char* mode, unsigned long flags) {
  Mount("tmpfs", target, "tmpfs", flags, std::string("mode=") + mode);
}

// Creates `path` (absolute) below kRoot as a directory, or as an empty file when `directory` is
// false, making the folders above it. A symbolic link on the way would lead out of the new root.
void MakeMountPoint(const std::string& path, bool directory) {
  std::string current = kRoot;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    if (end > start) {
      current += "/" + path.substr(start, end - start);
      bool last = end == path.size();
      struct stat info;
      if (lstat(current.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
          Fail("bind " + path, current.substr(strlen(kRoot)) + " is a symbolic link inside");
      } else if (last && !directory) {
        int fd = open(current.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
          FailErrno("create mount point " + current);
        close(fd);
      } else if (mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) {
        FailErrno("create mount point " + current);
      }
    }
    start = end + 1;
  }
}

// Mount points in /proc/self/mountinfo write space, tab, newline and backslash as \ooo.
std::string DecodeMountPath(const std::string& text) {
  std::string path;
  for (size_t i = 0; i < text.size(); ++i) {
    bool octal = text[i] == '\\' && i + 3 < text.size() &&
                 std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             text.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                             [](char c) { return c >= '0' && c <= '7'; });
    if (octal) {
      path += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                (text[i + 3] - '0'));
      i += 3;
    } else {
      path += text[i];
    }
  }
  return path;
}

// Mount points directly on top of the host's /sys (cgroup, debugfs, ...), to be kept on a fresh
// sysfs.
std::vector<std::string> SysSubmounts() {
  struct Entry {
    std::string id, parent, point;
  };
  std::vector<Entry> entries;
  std::ifstream mountinfo("/proc/self/mountinfo");
  for (std::string line; std::getline(mountinfo, line);) {
    std::istringstream fields(line);
    std::string device, root;
    Entry entry;
    fields >> entry.id >> entry.parent >> device >> root >> entry.point;
    entry.point = DecodeMountPath(entry.point);
    entries.push_back(entry);
  }
  std::string sys_id;
  for (const Entry& entry : entries) {
    if (entry.point == "/sys")
      sys_id = entry.id;  // The last one is on top.
  }
  std::vector<std::string> submounts;
  for (const Entry& entry : entries) {
    if (!sys_id.empty() && entry.parent == sys_id && entry.point.rfind("/sys/", 0) == 0 &&
        std::find(submounts.begin(), submounts.end(), entry.point) == submounts.end())
      submounts.push_back(entry.point);
  }
  return submounts;
}

void BringLoopbackUp() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    FailErrno("socket for lo");
  ifreq request = {};
  strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  if (ioctl(fd, SIOCGIFFLAGS, &request) != 0)
    FailErrno("read flags of lo");
  request.ifr_flags |= IFF_UP;
  if (ioctl(fd, SIOCSIFFLAGS, &request) != 0)
    FailErrno("bring lo up");
  close(fd);
}

void WriteFile(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    FailErrno("write " + path);
  close(fd);
}

std::string FindIp() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (access(path, X_OK) == 0)
      return path;
  }
  Fail("set up peers", "no ip program (iproute2) found");
}

// Runs `ip ARGS...` and fails the set-up with ip's first line of error when it does not succeed.
void RunIp(const std::string& ip, const std::vector<std::string>& args) {
  std::string what = "ip";
  for (const std::string& arg : args)
    what += " " + arg;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ip.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0)
    FailErrno(what);
  pid_t child = fork();
  if (child < 0)
    FailErrno(what);
  if (child == 0) {
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(error_pipe[1], STDERR_FILENO);
    execv(ip.c_str(), argv.data());
    _exit(127);
  }
  close(error_pipe[1]);
  std::string errors;
  char buffer[512];
  ssize_t size;
  while ((size = read(error_pipe[0], buffer, sizeof(buffer))) > 0 || (size < 0 && errno == EINTR)) {
    if (size > 0)
      errors.append(buffer, static_cast<size_t>(size));
  }
  close(error_pipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return;
  std::string reason = errors.substr(0, errors.find('\n'));
  if (reason.empty())
    reason = "exit status " + std::to_string(ShellStatus(status));
  Fail(what, reason);
}

void SetUpPeers(const std::vector<std::string>& peers) {
  if (peers.empty())
    return;
  std::string ip = FindIp();
  for (size_t k = 1; k <= peers.size(); ++k) {
    const std::string& name = peers[k - 1];
    const std::string veth = "veth-" + name;
    const std::string net = "10.200." + std::to_string(k) + ".";
    RunIp(ip, {"netns", "add", name});
    RunIp(ip, {"link", "add", veth, "type", "veth", "peer", "name", "eth0", "netns", name});
    RunIp(ip, {"addr", "add", net + "1/24", "dev", veth});
    RunIp(ip, {"link", "set", veth, "up"});
    RunIp(ip, {"-n", name, "addr", "add", net + "2/24", "dev", "eth0"});
    RunIp(ip, {"-n", name, "link", "set", "eth0", "up"});
    RunIp(ip, {"-n", name, "link", "set", "lo", "up"});
  }
}

// Blocked in the supervisor and the sandbox's first process, and taken with sigwaitinfo.
sigset_t WatchedSignals() {
  sigset_t watched;
  sigemptyset(&watched);
  for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    sigaddset(&watched, signal);
  return watched;
}

struct Bind {
  std::string path;  // Absolute, without symbolic links.
  bool directory = true;
  int tree = -1;  // Detached copy of the host's tree at `path`.
};

// Inside the new namespaces: builds the root, enters it and runs COMMAND. Never returns.
[[noreturn]] void RunChild(const RunOptions& options,
                           std::vector<Bind> binds,
                           const std::string& cwd,
                           const sigset_t& original_mask) {
  if (!options.pid && prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    FailErrno("become child subreaper");
  if (unshare(CLONE_NEWNS | (options.net ? CLONE_NEWNET : 0)) != 0)
    FailErrno(options.net ? "new mount and network namespaces" : "new mount namespace");
  Mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE);

  // Copies of the trees to keep, taken before anything is mounted over the host's paths.
  for (Bind& bind : binds) {
    bind.tree = static_cast<int>(
        open_tree(AT_FDCWD, bind.path.c_str(), OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC | AT_RECURSIVE));
    if (bind.tree < 0)
      FailErrno("copy mount tree " + bind.path);
  }
  std::vector<std::string> sys_submounts;
  if (options.net) {
    BringLoopbackUp();
    // A new namespace may inherit forwarding from the host; peers must meet only over their pair.
    WriteFile("/proc/sys/net/ipv4/ip_forward", "0");
    sys_submounts = SysSubmounts();
  }

  // The upper layer lives on a tmpfs of its own: it goes away with the mount namespace.
  MountTmpfs(kStaging, "0700", MS_NOSUID | MS_NODEV);
  for (const char* dir : {"/tmp/upper", "/tmp/work", kRoot}) {
    if (mkdir(dir, 0755) != 0)
      FailErrno(std::string("create ") + dir);
  }
  Mount("overlay", kRoot, "overlay", 0, "lowerdir=/,upperdir=/tmp/upper,workdir=/tmp/work");
  const std::string root = kRoot;

  if (options.pid)
    Mount("proc", root + "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC);
  else
    BindTree("/proc", root + "/proc");
  BindTree("/dev", root + "/dev");
  struct stat info;
  if (stat((root + "/dev/shm").c_str(), &info) == 0)
    MountTmpfs(root + "/dev/shm", "1777", MS_NOSUID | MS_NODEV);
  if (options.net) {
    // A sysfs mounted from the new namespace shows its own interfaces in /sys/class/net.
    Mount("sysfs", root + "/sys", "sysfs", MS_NOSUID | MS_NODEV | MS_NOEXEC);
    for (const std::string& submount : sys_submounts) {
      if (stat((root + submount).c_str(), &info) == 0)
        BindTree(submount, root + submount);
    }
  } else {
    BindTree("/sys", root + "/sys");
  }
  // Tests put set-user-id programs in /tmp, as on a machine whose /tmp lies on the root.
  MountTmpfs(root + "/tmp", "1777", MS_NODEV);
  MountTmpfs(root + "/run", "0755", MS_NOSUID | MS_NODEV);

  std::sort(binds.begin(), binds.end(),
            [](const Bind& a, const Bind& b) { return a.path < b.path; });
  for (const Bind& bind : binds) {
    MakeMountPoint(bind.path, bind.directory);
    std::string target = root + bind.path;
    if (move_mount(bind.tree, "", AT_FDCWD, target.c_str(), MOVE_MOUNT_F_EMPTY_PATH) != 0)
      FailErrno("bind " + bind.path);
    close(bind.tree);
  }

  if (chroot(kRoot) != 0)
    FailErrno(std::string("chroot ") + kRoot);
  if (chdir(cwd.c_str()) != 0)
    Fail("working directory " + cwd,
         std::string(strerror(errno)) + " inside (give it with --bind)");
  SetUpPeers(options.peers);

  pid_t command = fork();
  if (command < 0)
    FailErrno("fork COMMAND");
  if (command == 0) {
    sigprocmask(SIG_SETMASK, &original_mask, nullptr);
    std::vector<char*> argv;
    for (const std::string& arg : options.command)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    int error = errno;
    WriteLine("cannot run " + options.command[0] + ": " + strerror(error));
    _exit(error == ENOENT ? 127 : 126);
  }
  // Reap every orphan that comes to us until COMMAND ends, or until a signal says to stop (without
  // --pid that includes the supervisor's death). The rest is then killed: here, or by the kernel
  // when this init of a PID namespace exits.
  sigset_t watched = WatchedSignals();
  int exit_status = -1;
  while (exit_status < 0) {
    siginfo_t info;
    int signal = sigwaitinfo(&watched, &info);
    if (signal == SIGCHLD) {
      int status = 0;
      pid_t done;
      while ((done = waitpid(-1, &status, WNOHANG)) > 0) {
        if (done == command)
          exit_status = ShellStatus(status);
      }
    } else if (signal > 0) {
      exit_status = 128 + signal;
    }
  }
  if (!options.pid)
    KillDescendantsAndReap();
  _exit(exit_status);
}

// Starts the init of a new PID namespace and passes on its status. This is a process of its own
// because after unshare(CLONE_NEWPID) a process can never fork again once that init is gone.
[[noreturn]] void RunPidNamespace(const RunOptions& options,
                                  const std::vector<Bind>& binds,
                                  const std::string& cwd,
                                  const sigset_t& original_mask) {
  if (unshare(CLONE_NEWPID) != 0)
    FailErrno("new PID namespace");
  pid_t init = fork();
  if (init < 0)
    FailErrno("fork init");
  if (init == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    RunChild(options, binds, cwd, original_mask);
  }
  for (;;) {
    int status = 0;
    if (waitpid(init, &status, 0) == init)
      _exit(ShellStatus(status));
    if (errno != EINTR)
      FailErrno("wait for init");
  }
}

std::vector<Bind> ResolveBinds(const RunOptions& options) {
  std::vector<std::string> wanted;
  // The trees the tests are built from and run in, wherever they are mounted.
  for (const char* tree : {VELMORA_SOURCE_DIR, VELMORA_BINARY_DIR}) {
    if (access(tree, F_OK) == 0)
      wanted.push_back(tree);
  }
  size_t implicit = wanted.size();
  wanted.insert(wanted.end(), options.binds.begin(), options.binds.end());
  std::vector<Bind> binds;
  for (size_t i = 0; i < wanted.size(); ++i) {
    char resolved[PATH_MAX];
    if (!realpath(wanted[i].c_str(), resolved)) {
      if (i < implicit)
        continue;
      FailErrno("bind " + wanted[i]);
    }
    struct stat info;
    if (stat(resolved, &info) != 0)
      FailErrno("bind " + wanted[i]);
    Bind bind;
    bind.path = resolved;
    bind.directory = S_ISDIR(info.st_mode);
    if (bind.path == "/")
      Fail("bind " + wanted[i], "the root itself cannot be bound");
    bool seen = std::any_of(binds.begin(), binds.end(),
                            [&](const Bind& other) { return other.path == bind.path; });
    if (!seen)
      binds.push_back(bind);
  }
  return binds;
}

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int Supervise(const RunOptions& options) {
  if (geteuid() != 0)
    Fail("needs root", "running as uid " + std::to_string(geteuid()));

  sigset_t watched = WatchedSignals();
  sigset_t original_mask;
  sigprocmask(SIG_BLOCK, &watched, &original_mask);

  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    FailErrno("become child subreaper");
  std::vector<Bind> binds = ResolveBinds(options);
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof(cwd)))
    FailErrno("working directory");

  pid_t supervisor = getpid();
  pid_t child = fork();
  if (child < 0)
    FailErrno("fork");
  if (child == 0) {
    // If the supervisor is killed outright, the sandbox goes with it: with --pid the kernel kills
    // the namespace, otherwise this process kills what is below it.
    prctl(PR_SET_PDEATHSIG, options.pid ? SIGKILL : SIGTERM);
    if (getppid() != supervisor)
      Fail("start", "sandbox_run was killed");
    if (options.pid)
      RunPidNamespace(options, binds, cwd, original_mask);
    RunChild(options, binds, cwd, original_mask);
  }

  const double deadline = Now() + options.timeout_seconds;
  int exit_status = -1;
  while (exit_status < 0) {
    siginfo_t info;
    int signal;
    if (options.timeout_seconds > 0) {
      double left = std::max(0.0, deadline - Now());
      timespec wait = {
          static_cast<time_t>(left),
          static_cast<long>((left - static_cast<double>(static_cast<time_t>(left))) * 1e9)};
      signal = sigtimedwait(&watched, &info, &wait);
    } else {
      signal = sigwaitinfo(&watched, &info);
    }
    if (signal < 0 && errno == EAGAIN) {
      WriteLine("timed out: COMMAND still running after " +
                std::to_string(options.timeout_seconds) + " s; killed");
      exit_status = kTimedOut;
    } else if (signal == SIGCHLD) {
      int status = 0;
      pid_t done;
      while ((done = waitpid(-1, &status, WNOHANG)) > 0) {
        if (done == child)
          exit_status = ShellStatus(status);
      }
    } else if (signal > 0) {
      exit_status = 128 + signal;
    }
  }
  KillDescendantsAndReap();
  return exit_status;
}

}  // namespace
}  // namespace sandbox

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<sandbox::RunOptions> options = sandbox::ParseRunOptions(args, &error);
  if (!options) {
    sandbox::WriteLine("bad arguments: " + error +
                       " (usage: sandbox_run [--net] [--pid] [--peer NAME]... [--bind PATH]... "
                       "[--timeout SECONDS] -- COMMAND [ARG...])");
    return sandbox::kSetupFailed;
  }
  return sandbox::Supervise(*options);
}
