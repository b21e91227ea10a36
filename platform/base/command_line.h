// The process's command line: the program, switches ("--name" or "--name=value") and plain
// arguments.
#ifndef PLATFORM_BASE_COMMAND_LINE_H_
#define PLATFORM_BASE_COMMAND_LINE_H_

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class CommandLine {
 public:
  // Parses argv; a lone "--" ends the switches, everything after it is an argument.
  CommandLine(int argc, const char* const* argv);
  explicit CommandLine(const std::vector<std::string>& argv);

  // Sets up the process-wide command line once; later calls are ignored. Returns false when
  // ignored.
  static bool Init(int argc, const char* const* argv);
  // The process-wide command line; Init must have run.
  static CommandLine* ForCurrentProcess();
  static void ResetForTesting();

  const std::filesystem::path& GetProgram() const { return program_; }
  bool HasSwitch(std::string_view name) const;
  // The switch's value, or empty when the switch is absent or has none.
  std::string GetSwitchValueASCII(std::string_view name) const;
  std::filesystem::path GetSwitchValuePath(std::string_view name) const;
  const std::vector<std::string>& GetArgs() const { return args_; }
  // The whole command line argument for argument, the program first: as given, with appended
  // switches before the first plain argument.
  const std::vector<std::string>& argv() const { return argv_; }

  // A later append of the same switch replaces its value.
  void AppendSwitch(std::string_view name);
  void AppendSwitchASCII(std::string_view name, std::string_view value);

 private:
  std::filesystem::path program_;
  std::map<std::string, std::string, std::less<>> switches_;
  std::vector<std::string> args_;
  std::vector<std::string> argv_;
  // Where the next appended switch goes in argv_.
  size_t begin_args_ = 1;
};

}  // namespace base

#endif  // PLATFORM_BASE_COMMAND_LINE_H_
