// launchctl stand-in, installed at /bin/launchctl inside the test sandbox. It knows the subcommands
// the product runs (bootstrap DOMAIN PATH..., bootout DOMAIN [PATH...], remove LABEL), records every
// run, and succeeds unless a rule in the fail file says otherwise (see launchctl_standin.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/launchctl/launchctl_standin.h"

namespace {

using launchctl_testing::kFailFile;
using launchctl_testing::kRecordFile;

constexpr int kUsageExit = 64;
constexpr size_t kMaxRecordedFile = 64 * 1024;

std::string Folder() {
  const char* folder = std::getenv(launchctl_testing::kStandInFolderVariable);
  return folder != nullptr && *folder != '\0' ? folder : launchctl_testing::kDefaultStandInFolder;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "system", "gui/UID" or "user/UID": the domains the product names.
bool IsDomainTarget(const std::string& target) {
  if (target == "system") {
    return true;
  }
  for (const char* prefix : {"gui/", "user/"}) {
    const size_t length = std::strlen(prefix);
    if (target.compare(0, length, prefix) == 0 && IsNumber(target.substr(length))) {
      return true;
    }
  }
  return false;
}

// Usage problem of the run, or empty when the arguments have the right shape.
std::string UsageProblem(const std::vector<std::string>& args) {
  if (args.empty()) {
    return "Usage: launchctl <subcommand> ...";
  }
  const std::string& subcommand = args[0];
  if (subcommand == "bootstrap" || subcommand == "bootout") {
    const size_t least = subcommand == "bootstrap" ? 3 : 2;
    if (args.size() < least) {
      return "Usage: launchctl " + subcommand + " <domain-target> <service-path>...";
    }
    // bootout also takes one service target: DOMAIN/LABEL.
    const std::string domain = args[1].substr(0, args[1].rfind('/'));
    if (!IsDomainTarget(args[1]) && !(subcommand == "bootout" && args.size() == 2 &&
                                      IsDomainTarget(domain))) {
      return "Unrecognized target specifier: " + args[1];
    }
    return "";
  }
  if (subcommand == "remove") {
    return args.size() == 2 ? "" : "Usage: launchctl remove <label>";
  }
  return "Unrecognized subcommand: " + subcommand;
}

std::string FileContent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return "";
  }
  std::string content(kMaxRecordedFile, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<size_t>(in.gcount()));
  return content;
}

// Applies the fail file's first matching rule with runs left: its exit code, after counting one
// run off it. Called with the record locked, so concurrent runs count correctly.
std::optional<int> TakeFailure(const std::string& path, const std::string& subcommand) {
  std::ifstream in(path);
  if (!in) {
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::optional<int> exit_code;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name;
    int code = 0;
    int times = 0;
    if (!exit_code && (fields >> name >> code) && name == subcommand) {
      if (!(fields >> times)) {
        times = 0;
      }
      if (times == 0) {
        exit_code = code;
      } else if (times > 0) {
        exit_code = code;
        line = name + " " + std::to_string(code) + " " + std::to_string(times - 1);
        if (times == 1) {
          line = "# " + line;  // used up
        }
      }
    }
    lines.push_back(line);
  }
  in.close();
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : lines) {
    out << line << "\n";
  }
  return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string folder = Folder();
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "launchctl stand-in: cannot create %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return 70;
  }
  const std::string record_path = folder + "/" + kRecordFile;
  const int record = open(record_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (record < 0 || flock(record, LOCK_EX) != 0) {
    std::fprintf(stderr, "launchctl stand-in: cannot open %s: %s\n", record_path.c_str(),
                 std::strerror(errno));
    return 70;
  }

  nlohmann::json call = {{"args", args}, {"uid", geteuid()}, {"file", ""}};
  if (args.size() >= 3 && args[0] == "bootstrap") {
    call["file"] = FileContent(args[2]);
  }
  const std::string line = call.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (write(record, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::fprintf(stderr, "launchctl stand-in: cannot write %s\n", record_path.c_str());
    return 70;
  }

  const std::string problem = UsageProblem(args);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kUsageExit;
  }
  const std::optional<int> failure = TakeFailure(folder + "/" + kFailFile, args[0]);
  close(record);
  if (failure) {
    std::fprintf(stderr, "%s failed: %d: Injected failure\n", args[0].c_str(), *failure);
    return *failure;
  }
  return 0;
}
