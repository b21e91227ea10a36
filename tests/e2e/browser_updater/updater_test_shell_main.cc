// The browser shell as built for tests: the same start-up, with a short limit for the install run
// so that a run that never ends is given up on within the test's time.
#include <chrono>

#include "app/velmora/browser_startup.h"
#include "branding/updater/browser_updater_client.h"

int main(int argc, char** argv) {
  browser_updater::SetInstallTimeoutForTesting(std::chrono::seconds(2));
  return velmora_shell::ChromeMain(argc, argv);
}
