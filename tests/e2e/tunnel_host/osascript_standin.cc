// Stand-in for macOS osascript inside the test sandbox, for the one statement form the VPN host
// uses:  osascript -e 'do shell script "<script>" with administrator privileges with prompt "<p>"'
// It records each prompt it shows in kPromptLog (each followed by a NUL byte) and takes the user's
// answer from the first line of kAnswerFile: "password" runs the script as the administrator with
// /bin/sh and prints its output; anything else, or no file, is a cancelled prompt. While kHoldFile
// exists the prompt stays open, as while the user is typing, so that a test can act in between. As
// the real program does, it prints nothing on standard output and exits 1 when the user cancels or
// when the script fails.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr char kAnswerFile[] = "/var/lib/osascript-standin/answer";
constexpr char kPromptLog[] = "/var/lib/osascript-standin/prompts";
constexpr char kHoldFile[] = "/var/lib/osascript-standin/hold";

int Fail(const std::string& message) {
  fprintf(stderr, "osascript: %s\n", message.c_str());
  return 1;
}

bool Consume(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

// Reads one AppleScript string literal from the front of `text`.
std::optional<std::string> StringLiteral(std::string_view& text) {
  if (!Consume(text, "\"")) {
    return std::nullopt;
  }
  std::string value;
  while (!text.empty()) {
    char c = text.front();
    text.remove_prefix(1);
    if (c == '"') {
      return value;
    }
    if (c != '\\') {
      value.push_back(c);
      continue;
    }
    if (text.empty()) {
      return std::nullopt;
    }
    char escaped = text.front();
    text.remove_prefix(1);
    switch (escaped) {
      case '"':
      case '\\':
        value.push_back(escaped);
        break;
      case 'n':
        value.push_back('\n');
        break;
      case 'r':
        value.push_back('\r');
        break;
      case 't':
        value.push_back('\t');
        break;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string Answer() {
  std::ifstream in(kAnswerFile);
  std::string line;
  std::getline(in, line);
  return line;
}

// Runs `script` with /bin/sh; its output goes to a file rather than a pipe, since a daemon the
// script starts (wireguard-go) keeps the descriptor open long after the script has ended.
int RunScript(const std::string& script, std::string* output, int* status) {
  char path[] = "/var/tmp/osascript-standin.XXXXXX";
  int out_fd = mkstemp(path);
  if (out_fd < 0) {
    return -1;
  }
  unlink(path);
  pid_t pid = fork();
  if (pid < 0) {
    close(out_fd);
    return -1;
  }
  if (pid == 0) {
    dup2(out_fd, STDOUT_FILENO);
    close(out_fd);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  while (waitpid(pid, status, 0) < 0) {
  }
  char buffer[4096];
  ssize_t n;
  off_t offset = 0;
  while ((n = pread(out_fd, buffer, sizeof(buffer), offset)) > 0) {
    output->append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  close(out_fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "-e") {
    return Fail("usage: osascript -e STATEMENT");
  }
  std::string_view statement = argv[2];
  std::optional<std::string> script, prompt;
  if (!Consume(statement, "do shell script ") || !(script = StringLiteral(statement)) ||
      !Consume(statement, " with administrator privileges with prompt ") ||
      !(prompt = StringLiteral(statement)) ||
      statement.find_first_not_of(" \n") != std::string_view::npos) {
    return Fail("syntax error: the stand-in knows one statement form only");
  }
  {
    std::ofstream log(kPromptLog, std::ios::app | std::ios::binary);
    log << *prompt << '\0';
  }
  // The test that holds the prompt releases it; the sandbox's time limit ends a test that never
  // does.
  while (access(kHoldFile, F_OK) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (Answer() != "password") {
    return Fail("execution error: User canceled. (-128)");
  }
  std::string output;
  int status = 0;
  if (RunScript(*script, &output, &status) != 0) {
    return Fail("execution error: cannot run the script");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Fail("execution error: the script failed (" + std::to_string(status) + ")");
  }
  fwrite(output.data(), 1, output.size(), stdout);
  return 0;
}
