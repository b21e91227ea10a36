/*
 * Builds the name and version texts and prints them for the version switch. The two handlers
 * return an exit status when they have answered the switch and nullopt when start-up should
 * continue.
 */
#include "branding/version_texts.h"

#include "branding/product_identity.h"
#include "platform/base/browser_switches.h"

namespace branding {
namespace {

// The third text may be left out: printf ignores arguments beyond those its format names, so the
// two-part format can share this helper.
std::string Format(const char* format, const char* a, const char* b, const char* c = "") {
  const int length = std::snprintf(nullptr, 0, format, a, b, c);
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, a, b, c);
  return text;
}

// Succeeds when all bytes were written and the flush worked; flushing hands the text on before the
// caller ends the process.
bool Print(const std::string& text, FILE* out) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

}  // namespace

std::string BrowserVersionText() {
  return Format("%s %s %s\n", kProductName, kVersion, kChannelName);
}

std::string HeadlessVersionText() {
  return Format("%s %s\n", kProductName, kVersion);
}

std::optional<int> HandleBrowserVersionSwitch(const base::CommandLine& command_line, FILE* out) {
  if (!command_line.HasSwitch(switches::kVersion))
    return std::nullopt;
  Print(BrowserVersionText(), out);
  return 0;
}

std::optional<int> HandleHeadlessVersionSwitch(base::CommandLine* command_line, FILE* out) {
  // Appended before the checks, so a process that goes on starting has the switch as well.
  command_line->AppendSwitch(switches::kUseMockKeychain);
  if (command_line->HasSwitch(switches::kProcessType) ||
      !command_line->HasSwitch(switches::kVersion)) {
    return std::nullopt;
  }
  Print(HeadlessVersionText(), out);
  return 0;
}

std::string ImageSearchSource() {
  std::string text =
      std::string(kProductName) + " " + kVersion + kOfficialBuildText + kOperatingSystemType;
  const std::string channel = kChannelName;
  if (!channel.empty())
    text += " " + channel;
  return text;
}

std::string UiToolkitApplicationName() {
  return std::string(kProductName);
}

}  // namespace branding
