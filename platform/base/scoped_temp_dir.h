// ScopedTempDir: a fresh private folder that is removed, with everything in it, on destruction.
#ifndef PLATFORM_BASE_SCOPED_TEMP_DIR_H_
#define PLATFORM_BASE_SCOPED_TEMP_DIR_H_

#include <filesystem>

namespace base {

class ScopedTempDir {
 public:
  ScopedTempDir() = default;
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  ~ScopedTempDir();

  // Makes a new folder (mode 0700) under the system's temporary folder. False when that fails or
  // when this object already holds a folder.
  bool CreateUniqueTempDir();
  // Makes a new folder (mode 0700) named "scoped_dir" and six random characters under `base`.
  bool CreateUniqueTempDirUnderPath(const std::filesystem::path& base);

  // The folder; empty before a successful CreateUniqueTempDir.
  const std::filesystem::path& GetPath() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace base

#endif  // PLATFORM_BASE_SCOPED_TEMP_DIR_H_
