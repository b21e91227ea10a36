// The launcher's Info.plist, embedded in its executable's "__info_plist" section.
#ifndef CHROME_UPDATER_LAUNCHER_INFO_PLIST_H_
#define CHROME_UPDATER_LAUNCHER_INFO_PLIST_H_

namespace updater::launcher {

extern const char kInfoPlist[];

// Keeps the embedded section in a program that links this library.
void KeepInfoPlist();

}  // namespace updater::launcher

#endif  // CHROME_UPDATER_LAUNCHER_INFO_PLIST_H_
