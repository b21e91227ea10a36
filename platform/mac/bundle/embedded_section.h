// Data that a program carries in a named section of its executable, as the system reads an
// embedded Info.plist or launchd plist from a Mach-O section: here from ELF section headers.
#ifndef PLATFORM_MAC_BUNDLE_EMBEDDED_SECTION_H_
#define PLATFORM_MAC_BUNDLE_EMBEDDED_SECTION_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mac {

// The largest section these readers hand out.
inline constexpr size_t kMaxSectionSize = 16 << 20;

// The bytes of section `name` of the 64-bit little-endian ELF image `image`. nullopt when the
// image is not one, has no such section, or describes it (or its name table) beyond its end.
std::optional<std::string_view> FindSectionInImage(std::string_view image, std::string_view name);

// The same for the executable file at `path`, reading only its headers and the section itself; a
// final symbolic link is refused.
std::optional<std::string> ReadExecutableSection(const std::filesystem::path& path,
                                                 std::string_view name);

}  // namespace mac

#endif  // PLATFORM_MAC_BUNDLE_EMBEDDED_SECTION_H_
