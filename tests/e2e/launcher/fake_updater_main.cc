// Stands in for VelmoraUpdater when the launcher starts it: records what it was given (arguments,
// environment, working directory, ids, session, limits, signal state, open descriptors and what its
// standard streams are) to a JSON file, then waits until the test releases it, and exits.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/e2e/launcher/fake_updater_record.h"

extern char** environ;

namespace {

std::string LinkTarget(const std::string& path) {
  char buffer[4096];
  const ssize_t length = readlink(path.c_str(), buffer, sizeof(buffer) - 1);
  return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

nlohmann::json Descriptors() {
  nlohmann::json descriptors = nlohmann::json::array();
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) {
    return descriptors;
  }
  const int own = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') {
      continue;
    }
    const int fd = std::stoi(entry->d_name);
    if (fd == own) {
      continue;
    }
    struct stat info = {};
    fstat(fd, &info);
    const int flags = fcntl(fd, F_GETFL);
    descriptors.push_back({{"fd", fd},
                           {"target", LinkTarget("/proc/self/fd/" + std::to_string(fd))},
                           {"access", flags < 0 ? -1 : (flags & O_ACCMODE)},
                           {"device", static_cast<uint64_t>(info.st_dev)},
                           {"inode", static_cast<uint64_t>(info.st_ino)},
                           {"rdev", static_cast<uint64_t>(info.st_rdev)}});
  }
  closedir(dir);
  return descriptors;
}

nlohmann::json Limit(int resource) {
  struct rlimit limit = {};
  getrlimit(static_cast<__rlimit_resource>(resource), &limit);
  auto value = [](rlim_t v) {
    return v == RLIM_INFINITY ? nlohmann::json("unlimited") : nlohmann::json(v);
  };
  return {value(limit.rlim_cur), value(limit.rlim_max)};
}

}  // namespace

int main(int argc, char** argv) {
  nlohmann::json record;
  record["argv"] = nlohmann::json::array();
  for (int i = 0; i < argc; ++i) {
    record["argv"].push_back(argv[i]);
  }
  record["env"] = nlohmann::json::array();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    record["env"].push_back(*entry);
  }
  char cwd[4096] = {};
  record["cwd"] = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "";
  record["exe"] = LinkTarget("/proc/self/exe");
  record["pid"] = getpid();
  record["sid"] = getsid(0);
  record["pgid"] = getpgid(0);
  record["ruid"] = getuid();
  record["euid"] = geteuid();
  record["rgid"] = getgid();
  record["egid"] = getegid();
  const mode_t mask = umask(0);
  umask(mask);
  record["umask"] = mask;
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  record["blocked"] = nlohmann::json::array();
  record["ignored"] = nlohmann::json::array();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&blocked, signal) == 1) {
      record["blocked"].push_back(signal);
    }
    struct sigaction action = {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
      record["ignored"].push_back(signal);
    }
  }
  record["nofile"] = Limit(RLIMIT_NOFILE);
  record["core"] = Limit(RLIMIT_CORE);
  record["stack"] = Limit(RLIMIT_STACK);
  record["descriptors"] = Descriptors();

  // Written aside and renamed, so the test never reads half a record.
  const std::string temporary = std::string(fake_updater::kRecordPath) + ".part";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << record.dump(1);
  }
  rename(temporary.c_str(), fake_updater::kRecordPath);

  // Long enough for a busy machine: the test must still find it running; the sandbox ends it at
  // the latest.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(600);
  while (access(fake_updater::kReleasePath, F_OK) != 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}
