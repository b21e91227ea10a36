/*
 * Collects a shell command's output through a pipe; a failed start travels as an exception until
 * Run turns it into nullopt.
 */
#include "tunnel_host/shell_runner.h"

#include <stdio.h>

#include <iostream>
#include <stdexcept>

namespace tunnel_host {

std::string exec(const char* command) {
  FILE* pipe = popen(command, "r");
  if (!pipe) {
    throw std::runtime_error("popen() failed!");
  }
  std::string result;
  char buffer[1024];
  // A line feed also ends a piece, so short lines arrive one per pass.
  while (fgets(buffer, sizeof(buffer), pipe)) {
    result += buffer;  // up to the first NUL of the piece
  }
  // Waits for the shell to exit, so callers block until then.
  pclose(pipe);
  return result;
}

std::optional<std::string> PopenShellRunner::Run(const std::string& command) {
  try {
    return exec(command.c_str());
  } catch (const std::runtime_error& error) {
    std::cerr << "tunnel_host: " << error.what() << std::endl;
    return std::nullopt;
  }
}

}  // namespace tunnel_host
