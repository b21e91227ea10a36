// The texts in which the browser states its own name and version.
#ifndef BRANDING_VERSION_TEXTS_H_
#define BRANDING_VERSION_TEXTS_H_

#include <cstdio>
#include <optional>
#include <string>

#include "platform/base/command_line.h"

namespace branding {

// "Velmora 129.0.6668.1 \n": name, version and the (empty) channel, each followed by one separator.
std::string BrowserVersionText();
// "Velmora 129.0.6668.1\n".
std::string HeadlessVersionText();

// The browser's handling of "--version": prints BrowserVersionText to `out` and answers the exit
// status 0; nullopt when the switch is absent and start-up goes on.
std::optional<int> HandleBrowserVersionSwitch(const base::CommandLine& command_line, FILE* out);

// The headless shell's entry step: appends "use-mock-keychain", then, in a process without "type",
// prints HeadlessVersionText for "--version" and answers 0; nullopt otherwise.
std::optional<int> HandleHeadlessVersionSwitch(base::CommandLine* command_line, FILE* out);

// "Velmora 129.0.6668.1 (Official) Mac OS X", with " " and the channel only for a non-empty
// channel.
std::string ImageSearchSource();

// The UI toolkit's application name: the product name.
std::string UiToolkitApplicationName();

}  // namespace branding

#endif  // BRANDING_VERSION_TEXTS_H_
