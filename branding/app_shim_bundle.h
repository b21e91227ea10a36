// The app shims that the browser builds for installed web apps: their bundle identifiers and the
// filled-in copy of the platform's shim template.
#ifndef BRANDING_APP_SHIM_BUNDLE_H_
#define BRANDING_APP_SHIM_BUNDLE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/gurl.h"

namespace branding {

inline constexpr char kAppShimLoaderName[] = "app_mode_loader";
inline constexpr char kAppShimTemplateName[] = "app_mode-Info.plist";
inline constexpr char kCreateShimResultHistogram[] = "Apps.CreateShortcuts.Mac.Result2";

// The histogram codes of BuildShimBundle, one per failing step.
enum class CreateShimResult {
  kSuccess = 0,
  kStagingDirectoryNotExist = 1,
  kFailToCreateExecutablePath = 2,
  kFailToCopyExecutablePath = 3,
  kFailToCopyPlist = 4,
  kFailToWritePkgInfoFile = 5,
  kFailToReadPlist = 6,
  kFailToWritePlist = 7,
};

// id + ".app." + app id, or with a profile folder id + ".app." + (the folder's last component with
// every blank made "-") + "-" + app id.
std::string ShimBundleIdentifier(std::string_view app_id,
                                 const std::filesystem::path& profile_folder = {});

// The files a web app opens: extensions and MIME types.
struct ShimFileHandler {
  std::vector<std::string> extensions;
  std::vector<std::string> mime_types;
};

// What a shim is built from. Title, start URL, version and handlers come from the web app.
struct ShimInfo {
  std::string app_id;
  std::string title;
  GURL start_url;
  std::string version;
  // The profile's folder and name; the folder's last component is the profile's folder name.
  std::filesystem::path profile_folder;
  std::string profile_name;
  // The app's data folder: profile folder + "Web Applications" + the app's own folder.
  std::filesystem::path app_data_folder;
  bool shared_by_all_profiles = false;
  bool adhoc_signed = false;
  std::vector<ShimFileHandler> file_handlers;
  std::vector<std::string> protocol_schemes;
};

// The loader and template the shims are built from: VersionedFrameworkPath + "Helpers" +
// "app_mode_loader", and VersionedFrameworkPath + "Resources" + "app_mode-Info.plist".
std::filesystem::path AppShimLoaderPath();
std::filesystem::path AppShimTemplatePath();

// The shim's Info.plist in XML: `template_data` (XML or binary) with its "@NAME@" values replaced
// and the shim's keys set. Nothing when the template is not a dictionary.
std::optional<std::string> FillShimInfoPlist(std::string_view template_data,
                                             const ShimInfo& info,
                                             const std::filesystem::path& staging_path);

// Builds the shim at `staging_path` (whose parent folder must exist): Contents/MacOS with the
// loader, Contents/Info.plist from the template with its "@NAME@" values replaced and the shim's
// keys set, and Contents/PkgInfo. The app's texts go in as property-list values, never as XML, and
// the title loses its control characters. On failure the step's text is logged, its code counted
// in "Apps.CreateShortcuts.Mac.Result2", and false answered; no later step runs.
bool BuildShimBundle(const ShimInfo& info, const std::filesystem::path& staging_path);

}  // namespace branding

#endif  // BRANDING_APP_SHIM_BUNDLE_H_
