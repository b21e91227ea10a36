// Property-list files: reading one in any format, writing XML, comparing values in depth, and the
// empty-dictionary replacement of a launchd file.
#ifndef PLATFORM_MAC_FOUNDATION_PROPERTY_LIST_FILE_H_
#define PLATFORM_MAC_FOUNDATION_PROPERTY_LIST_FILE_H_

#include <plist/plist.h>

#include <filesystem>
#include <string>

#include "platform/mac/foundation/preferences.h"

namespace foundation {

// Files larger than this are not read as property lists.
inline constexpr size_t kMaxPropertyListFileSize = 1 << 20;

// The value in the XML or binary property list at `path`; null when it cannot be read or parsed.
PropertyList ReadPropertyListFile(const std::filesystem::path& path);

// `value` as an XML property list; empty for a null value.
std::string PropertyListToXml(plist_t value);

// Whether the two values are equal in type and content, dictionaries regardless of key order.
bool PropertyListsEqual(plist_t a, plist_t b);

// Replaces the file at `path` with an empty dictionary (XML, written atomically, mode 0644). A
// missing file counts as done and nothing is created. A link at `path` is replaced, not followed.
bool ReplaceWithEmptyPlist(const std::filesystem::path& path);

}  // namespace foundation

#endif  // PLATFORM_MAC_FOUNDATION_PROPERTY_LIST_FILE_H_
