/*
 * Splits an argument vector into program, switch map and plain arguments, and keeps the full
 * vector alongside so that appended switches show up in both. Init stores one instance in a
 * function-local static that ForCurrentProcess reads; before Init, or after ResetForTesting, that
 * pointer is null. Parsing records in begin_args_ where the leading run of switches ends, and
 * AppendSwitchASCII inserts there and moves the mark on.
 */
#include "platform/base/command_line.h"

#include <memory>

namespace base {
namespace {

std::unique_ptr<CommandLine>& CurrentProcess() {
  static std::unique_ptr<CommandLine> command_line;
  return command_line;
}

}  // namespace

CommandLine::CommandLine(int argc, const char* const* argv)
    : CommandLine(std::vector<std::string>(argv, argv + argc)) {}

CommandLine::CommandLine(const std::vector<std::string>& argv) : argv_(argv) {
  if (argv.empty()) {
    // The program slot must exist, since begin_args_ starts at 1 and an append inserts at that
    // index.
    argv_.emplace_back();
    return;
  }
  program_ = argv[0];
  bool switches_done = false;
  bool plain_seen = false;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (switches_done || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      if (arg == "--")
        switches_done = true;
      else
        args_.push_back(arg);
      plain_seen = true;
      continue;
    }
    // For app --a x --b the mark stays at 2, so an append lands before x, although --b is still
    // read as a switch.
    if (!plain_seen)
      begin_args_ = i + 1;
    // The first equals sign divides, so --a=b=c gives a the value b=c.
    const size_t equals = arg.find('=');
    if (equals == std::string::npos)
      switches_.insert_or_assign(arg.substr(2), std::string());
    else
      switches_.insert_or_assign(arg.substr(2, equals - 2), arg.substr(equals + 1));
  }
}

bool CommandLine::Init(int argc, const char* const* argv) {
  if (CurrentProcess())
    return false;
  CurrentProcess() = std::make_unique<CommandLine>(argc, argv);
  return true;
}

CommandLine* CommandLine::ForCurrentProcess() {
  return CurrentProcess().get();
}

void CommandLine::ResetForTesting() {
  CurrentProcess().reset();
}

bool CommandLine::HasSwitch(std::string_view name) const {
  return switches_.find(name) != switches_.end();
}

std::string CommandLine::GetSwitchValueASCII(std::string_view name) const {
  auto it = switches_.find(name);
  return it == switches_.end() ? std::string() : it->second;
}

std::filesystem::path CommandLine::GetSwitchValuePath(std::string_view name) const {
  return std::filesystem::path(GetSwitchValueASCII(name));
}

void CommandLine::AppendSwitch(std::string_view name) {
  AppendSwitchASCII(name, std::string_view());
}

void CommandLine::AppendSwitchASCII(std::string_view name, std::string_view value) {
  switches_.insert_or_assign(std::string(name), std::string(value));
  std::string arg = "--" + std::string(name);
  if (!value.empty())
    arg += "=" + std::string(value);
  argv_.insert(argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_++), std::move(arg));
}

}  // namespace base
