// Test helper: a Velmora.app laid out in a temporary folder, taken as the running app, so that
// BaseBundleIdentifier and the framework paths answer from it.
#ifndef BRANDING_SCOPED_APP_FOR_TESTING_H_
#define BRANDING_SCOPED_APP_FOR_TESTING_H_

#include <filesystem>
#include <optional>
#include <string>

#include "branding/bundle_identity.h"
#include "platform/base/path_service.h"
#include "platform/mac/bundle/info_plist_writer.h"

namespace branding {

class ScopedAppForTesting {
 public:
  // Lays out `folder`/Velmora.app with its versioned framework folder and an Info.plist holding
  // `identifier` (none when nullopt), and runs the identity set-up as its browser executable.
  ScopedAppForTesting(const std::filesystem::path& folder, std::optional<std::string> identifier)
      : app_(folder / "Velmora.app") {
    std::filesystem::create_directories(framework());
    mac::InfoPlistValues values = {{"CFBundleExecutable", std::string("Velmora")}};
    if (identifier)
      values["CFBundleIdentifier"] = *identifier;
    ok_ = mac::WriteInfoPlist(app_ / "Contents/Info.plist", values, mac::PlistFormat::kXml) &&
          base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, executable(), true, false);
    ResetBundleIdentityForTesting();
    SetUpBundleIdentity();
  }
  ~ScopedAppForTesting() {
    ResetBundleIdentityForTesting();
    base::PathService::RemoveOverrideForTesting(base::FILE_EXE);
    base::PathService::RemoveOverrideForTesting(content::CHILD_PROCESS_EXE);
  }
  ScopedAppForTesting(const ScopedAppForTesting&) = delete;
  ScopedAppForTesting& operator=(const ScopedAppForTesting&) = delete;

  bool ok() const { return ok_; }
  const std::filesystem::path& app() const { return app_; }
  std::filesystem::path executable() const { return app_ / "Contents/MacOS/Velmora"; }
  std::filesystem::path framework() const {
    return app_ / "Contents/Frameworks/Velmora Framework.framework/Versions/129.0.6668.1";
  }

 private:
  std::filesystem::path app_;
  bool ok_ = false;
};

}  // namespace branding

#endif  // BRANDING_SCOPED_APP_FOR_TESTING_H_
