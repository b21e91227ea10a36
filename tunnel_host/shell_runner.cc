#include "tunnel_host/shell_runner.h"

#include <stdio.h>

namespace tunnel_host {

std::optional<std::string> exec(const char* command) {
  FILE* pipe = popen(command, "r");
  if (!pipe) {
    return std::nullopt;
  }
  std::string result;
  char buffer[1024];
  while (fgets(buffer, sizeof(buffer), pipe)) {
    result += buffer;  // up to the first NUL of the piece
  }
  pclose(pipe);
  return result;
}

std::optional<std::string> PopenShellRunner::Run(const std::string& command) {
  return exec(command.c_str());
}

}  // namespace tunnel_host
