// The helper's Info.plist and launchd plist, embedded in sections of its executable; the source is
// generated at build time by embedded_plists_main.cc.
#ifndef CHROME_UPDATER_PRIVILEGED_HELPER_EMBEDDED_PLISTS_H_
#define CHROME_UPDATER_PRIVILEGED_HELPER_EMBEDDED_PLISTS_H_

namespace updater::privileged_helper {

extern const char kInfoPlist[];
extern const char kLaunchdPlist[];

// Keeps both sections in the program that links the generated source.
void KeepEmbeddedPlists();

}  // namespace updater::privileged_helper

#endif  // CHROME_UPDATER_PRIVILEGED_HELPER_EMBEDDED_PLISTS_H_
