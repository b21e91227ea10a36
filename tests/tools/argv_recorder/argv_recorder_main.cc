// Records its command line for a test; see README.md.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const char* record = getenv("VELMORA_ARGV_RECORD");
  if (!record || !*record) {
    std::fprintf(stderr, "argv_recorder: VELMORA_ARGV_RECORD is not set\n");
    return 2;
  }
  std::string content;
  for (int i = 0; i < argc; ++i) {
    content += argv[i];
    // An argument cannot contain a NUL, so this terminator keeps empty arguments and ones with
    // spaces or newlines apart.
    content.push_back('\0');
  }
  // Written under another name and renamed once complete, so a test polling for the record never
  // reads half of it.
  const std::string temp = std::string(record) + ".partial";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return 1;
  const bool written =
      write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  if (close(fd) != 0 || !written || rename(temp.c_str(), record) != 0)
    return 1;
  return 0;
}
