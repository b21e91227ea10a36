/*
 * Calls KeepInfoPlist, then hands the arguments to LauncherMain, whose result becomes the exit
 * status.
 */
#include "chrome/updater/launcher/info_plist.h"
#include "chrome/updater/launcher/launcher.h"

int main(int argc, char** argv) {
  updater::launcher::KeepInfoPlist();
  return updater::launcher::LauncherMain(argc, argv);
}
