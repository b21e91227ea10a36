// The browser shell's composition root: the stand-in platform's entry with the product registered
// at its fixed points, and the start-up it runs up to the first windows.
#ifndef APP_VELMORA_BROWSER_STARTUP_H_
#define APP_VELMORA_BROWSER_STARTUP_H_

#include <cstdio>

#include "platform/base/command_line.h"

namespace velmora_shell {

// The platform's entry point: sets up the command line and the bundle identity, registers the
// product, then runs the start-up. Answers the process's exit status.
int ChromeMain(int argc, const char* const* argv);

// The headless shell's entry: ChromeMain's start-up with the headless version switch in place of
// the browser's.
int HeadlessShellMain(int argc, const char* const* argv);

// The start-up after the bundle identity: the browser's version switch (unless the caller's entry
// handled its own), the user data directory, the initial profile with its services, the first-run
// sentinel, the host manifest, the component extensions and the start-up tabs; writes a readable
// report to `out` and errors to `err`.
int RunBrowserStartup(const base::CommandLine& command_line,
                      bool handle_version_switch,
                      FILE* out,
                      FILE* err);

}  // namespace velmora_shell

#endif  // APP_VELMORA_BROWSER_STARTUP_H_
