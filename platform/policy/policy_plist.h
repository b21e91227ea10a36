// Policies kept in property lists: the top-level dictionary of a file as JSON values.
#ifndef PLATFORM_POLICY_POLICY_PLIST_H_
#define PLATFORM_POLICY_POLICY_PLIST_H_

#include <filesystem>

#include <nlohmann/json.hpp>

namespace policy {

// The file's top-level dictionary (XML or binary) with dictionaries, arrays, strings, booleans and
// unsigned integers converted (other values become null); an empty object when the file is
// missing, unreadable, malformed or not a dictionary.
nlohmann::json LoadPolicyDictionary(const std::filesystem::path& plist_path);

}  // namespace policy

#endif  // PLATFORM_POLICY_POLICY_PLIST_H_
