// Helpers shared by the host's unit tests: a scratch folder and a shell runner that records.
#ifndef TUNNEL_HOST_TEST_UTIL_H_
#define TUNNEL_HOST_TEST_UTIL_H_

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tunnel_host/shell_runner.h"

namespace tunnel_host {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tunnel_host_test.XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Two WireGuard keys and the configuration written for them by the tests' usual parameters:
// ipV4 10.8.0.2, ipV6 fd00:8::2, host 10.200.1.2, port 51820, listen port 40123.
inline constexpr char kTestPrivateKey[] = "eM5Gl7rYbTM5eyYVpR+7NbMrQAv/T8bjR5vPQXImjUM=";
inline constexpr char kTestPublicKey[] = "mmXrp/DSHcWiHRLudhrh0+a1A1SsPwRla5IX/F3gcUc=";
inline constexpr char kTestConfigText[] =
    "[Interface]\n"
    "PrivateKey = eM5Gl7rYbTM5eyYVpR+7NbMrQAv/T8bjR5vPQXImjUM=\n"
    "ListenPort = 40123\n"
    "Address = 10.8.0.2/32, fd00:8::2/128\n"
    "DNS = 10.8.0.1\n"
    "[Peer]\n"
    "PublicKey = mmXrp/DSHcWiHRLudhrh0+a1A1SsPwRla5IX/F3gcUc=\n"
    "AllowedIPs = 0.0.0.0/0, ::/0\n"
    "Endpoint = 10.200.1.2:51820\n"
    "PersistentKeepalive = 15\n";

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

inline void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

inline bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Answers each command with `answer(command)` and keeps every command it was given.
class FakeShell : public ShellRunner {
 public:
  using Answer = std::function<std::optional<std::string>(const std::string&)>;
  explicit FakeShell(Answer answer = [](const std::string&) { return std::string(); })
      : answer_(std::move(answer)) {}

  std::optional<std::string> Run(const std::string& command) override {
    commands_.push_back(command);
    return answer_(command);
  }
  void set_answer(Answer answer) { answer_ = std::move(answer); }
  const std::vector<std::string>& commands() const { return commands_; }

 private:
  Answer answer_;
  std::vector<std::string> commands_;
};

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_TEST_UTIL_H_
