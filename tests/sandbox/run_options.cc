/*
 * Turns the argument vector of sandbox_run into a RunOptions in one left-to-right pass.
 * ParseRunOptions walks the arguments with a shared index, fetches option values through a small
 * lambda, and has IsValidPeerName and ParseSeconds check names and numbers. The first problem ends
 * the pass with nullopt and a message; the words after the options are copied unchanged as the
 * command.
 */
#include "tests/sandbox/run_options.h"

#include <algorithm>
#include <charconv>

namespace sandbox {

namespace {

constexpr size_t kMaxPeerNameLength = 10;  // "veth-" + name fits IFNAMSIZ - 1.
constexpr size_t kMaxPeers = 254;          // One 10.200.K.0/24 each.
constexpr int kMaxTimeoutSeconds = 7 * 24 * 3600;

// from_chars skips no spaces and reports overflow through `ec`; comparing `ptr` with `end` rejects
// trailing text, so "5s" stops at the 's' and fails. "-1" does parse and falls to the range check.
// `*seconds` may be overwritten even when this returns false.
bool ParseSeconds(const std::string& text, int* seconds) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *seconds);
  return ec == std::errc() && ptr == end && !text.empty() && *seconds >= 0 &&
         *seconds <= kMaxTimeoutSeconds;
}

}  // namespace

bool IsValidPeerName(const std::string& name) {
  if (name.empty() || name.size() > kMaxPeerNameLength)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args,
                                          std::string* error) {
  RunOptions options;
  size_t i = 0;
  // Moves `i` onto the value, so the loop's own ++i then steps past it. The value is taken
  // whatever it looks like: "--bind --net" binds a path named "--net".
  auto value = [&](const std::string& option) -> const std::string* {
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--net") {
      options.net = true;
    } else if (arg == "--pid") {
      options.pid = true;
    } else if (arg == "--peer") {
      const std::string* name = value(arg);
      if (!name)
        return std::nullopt;
      if (!IsValidPeerName(*name)) {
        *error = "bad peer name \"" + *name + "\" (1-10 of A-Z a-z 0-9 _ -)";
        return std::nullopt;
      }
      if (std::find(options.peers.begin(), options.peers.end(), *name) != options.peers.end()) {
        *error = "peer \"" + *name + "\" given twice";
        return std::nullopt;
      }
      if (options.peers.size() == kMaxPeers) {
        *error = "too many peers";
        return std::nullopt;
      }
      options.peers.push_back(*name);
      options.net = true;
    } else if (arg == "--bind") {
      const std::string* path = value(arg);
      if (!path)
        return std::nullopt;
      if (path->empty()) {
        *error = "--bind needs a path";
        return std::nullopt;
      }
      options.binds.push_back(*path);
    } else if (arg == "--timeout") {
      const std::string* text = value(arg);
      if (!text)
        return std::nullopt;
      if (!ParseSeconds(*text, &options.timeout_seconds)) {
        *error = "bad --timeout \"" + *text + "\" (whole seconds, 0 for none)";
        return std::nullopt;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return std::nullopt;
    } else {
      // A lone "-" or an empty argument also ends up here and starts the command.
      break;  // COMMAND without a "--" before it.
    }
  }
  // `i` is at the first command word, or at args.size() when none is left, which gives an empty
  // range.
  options.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (options.command.empty()) {
    *error = "no COMMAND given";
    return std::nullopt;
  }
  return options;
}

}  // namespace sandbox
