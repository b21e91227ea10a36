// Writes an Info.plist as the system's tools do, in XML or binary form; used to lay out bundles.
#ifndef PLATFORM_MAC_BUNDLE_INFO_PLIST_WRITER_H_
#define PLATFORM_MAC_BUNDLE_INFO_PLIST_WRITER_H_

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace mac {

using InfoPlistValue = std::variant<std::string, bool, unsigned long long>;
using InfoPlistValues = std::map<std::string, InfoPlistValue>;

enum class PlistFormat { kXml, kBinary };

// Writes `values` as a top-level dictionary to `path`, creating missing folders; false on failure.
bool WriteInfoPlist(const std::filesystem::path& path,
                    const InfoPlistValues& values,
                    PlistFormat format);

}  // namespace mac

#endif  // PLATFORM_MAC_BUNDLE_INFO_PLIST_WRITER_H_
