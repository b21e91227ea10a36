/*
 * Gives a standalone executable a bundle identity by storing the property list in the binary
 * itself.
 */
#include "chrome/updater/launcher/info_plist.h"

namespace updater::launcher {

// `used` makes the compiler emit the array even without a reference to it.
__attribute__((used, section("__info_plist"))) const char kInfoPlist[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleDisplayName</key>
	<string>launcher</string>
	<key>CFBundleExecutable</key>
	<string>launcher</string>
	<key>CFBundleIdentifier</key>
	<string>com.Velmora.VelmoraUpdater</string>
	<key>CFBundleName</key>
	<string>launcher</string>
	<key>CFBundlePackageType</key>
	<string>APPL</string>
	<key>CFBundleVersion</key>
	<string>1.0</string>
	<key>LSMinimumSystemVersion</key>
	<string>11.0</string>
	<key>LSUIElement</key>
	<true/>
</dict>
</plist>
)";

// A call to this function also makes the linker take this object out of a static library, which
// the section attribute alone does not do.
void KeepInfoPlist() {
  // The volatile read keeps the section even when the linker would drop unreferenced data.
  const volatile char* plist = kInfoPlist;
  (void)plist[0];
}

}  // namespace updater::launcher
