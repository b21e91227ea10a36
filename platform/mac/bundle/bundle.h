// Stand-in for the system's bundle objects: a folder laid out as on macOS,
// X.app/Contents/Info.plist (frameworks: Resources/Info.plist), whose property list may be XML or
// binary.
#ifndef PLATFORM_MAC_BUNDLE_BUNDLE_H_
#define PLATFORM_MAC_BUNDLE_BUNDLE_H_

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mac {

class Bundle {
 public:
  // Opens the bundle folder at `path`; null when it is not a folder. A missing or unreadable
  // Info.plist gives a bundle without values, as the system does.
  static std::shared_ptr<const Bundle> Open(const std::filesystem::path& path);
  // A bundle at `path` whose Info.plist holds `info_plist` (any bytes; unparsable gives no values).
  static std::shared_ptr<const Bundle> FromInfoPlistData(const std::filesystem::path& path,
                                                         std::string_view info_plist);

  const std::filesystem::path& path() const { return path_; }
  // "CFBundleIdentifier"; nullopt when missing or not a string.
  std::optional<std::string> identifier() const { return GetString("CFBundleIdentifier"); }
  // A top-level Info.plist value that is a string.
  std::optional<std::string> GetString(std::string_view key) const;
  // A top-level value read as a boolean: a boolean, a non-zero integer, or a string that begins
  // with Y, y, T, t or a digit 1-9 is true; anything else, or no value, is false.
  bool GetBool(std::string_view key) const;

 private:
  struct Value {
    enum class Kind { kString, kBool, kInteger, kOther } kind = Kind::kOther;
    std::string text;
    bool flag = false;
    long long number = 0;
  };
  Bundle(std::filesystem::path path, std::map<std::string, Value, std::less<>> values);

  std::filesystem::path path_;
  std::map<std::string, Value, std::less<>> values_;
};

// Path of the main bundle: the X.app folder when the running executable lies at
// X.app/Contents/MacOS/<name>, else the executable's folder (as the system answers for a bare
// executable). Empty when the executable path is unknown.
std::filesystem::path MainBundlePath();
std::shared_ptr<const Bundle> MainBundle();

// The main bundle's "LSUIElement" is true (helper apps and other background-only processes).
bool IsBackgroundOnlyProcess();

// The bundle that framework queries use: the override when one is set, else the main bundle.
std::shared_ptr<const Bundle> FrameworkBundle();
// Sets the override; null clears it.
void SetOverrideFrameworkBundle(std::shared_ptr<const Bundle> bundle);

}  // namespace mac

#endif  // PLATFORM_MAC_BUNDLE_BUNDLE_H_
