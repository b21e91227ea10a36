// Small file helpers over POSIX calls. Each returns whether it fully succeeded and leaves errno set
// by the failing call otherwise.
#ifndef PLATFORM_BASE_FILE_UTIL_H_
#define PLATFORM_BASE_FILE_UTIL_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Creates or truncates the file and writes every byte.
bool WriteFile(const std::filesystem::path& path, std::string_view data);

// Writes a temporary file in the same folder, flushes it and renames it over `path`, so readers see
// either the old content or the whole new one. The temporary file is removed on failure. The new
// file gets mode 0644.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data);

// Creates the folder and any missing parents, each with mode 0700; true when it exists as a folder
// afterwards. Folders that already exist keep their mode.
bool CreateDirectory(const std::filesystem::path& path);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadFileToString(const std::filesystem::path& path);

bool PathExists(const std::filesystem::path& path);

}  // namespace base

#endif  // PLATFORM_BASE_FILE_UTIL_H_
