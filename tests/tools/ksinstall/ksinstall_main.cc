// ksinstall stand-in, copied into a test's Keystone-compatibility bundle. Each run appends one line
// "UID PID ARGS..." to `record` in its folder, then does what the first line of `reply` there says:
// "hang" sleeps until killed, a number is the exit code; without a reply it exits 0. The folder is
// /var/lib/ksinstall-standin, or $KSINSTALL_STANDIN_DIR when that is set.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* override_folder = std::getenv("KSINSTALL_STANDIN_DIR");
  const std::string folder = override_folder != nullptr && *override_folder != '\0'
                                 ? override_folder
                                 : "/var/lib/ksinstall-standin";
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::perror("ksinstall stand-in");
    return 70;
  }
  std::string line = std::to_string(geteuid()) + " " + std::to_string(getpid());
  for (int i = 1; i < argc; ++i)
    line += std::string(" ") + argv[i];
  line += "\n";
  const int record = open((folder + "/record").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (record < 0 || write(record, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::perror("ksinstall stand-in");
    return 70;
  }
  close(record);

  std::string reply;
  std::getline(std::ifstream(folder + "/reply"), reply);
  if (reply == "hang") {
    for (;;)
      pause();
  }
  return reply.empty() ? 0 : std::atoi(reply.c_str());
}
