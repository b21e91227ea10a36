/*
 * Creates a uniquely named folder with mkdtemp, remembers its path and deletes the whole tree when
 * the object dies. An empty path_ means that no folder is held, so both create methods refuse to
 * replace a held folder and the destructor has nothing to do after a failed creation.
 */
#include "platform/base/scoped_temp_dir.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace base {

ScopedTempDir::~ScopedTempDir() {
  if (path_.empty())
    return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool ScopedTempDir::CreateUniqueTempDir() {
  if (!path_.empty())
    return false;
  std::error_code error;
  std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  if (error)
    return false;
  std::string name = (parent / "velmora.XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so name holds the real path afterwards.
  if (mkdtemp(name.data()) == nullptr)
    return false;
  path_ = name;
  return true;
}

bool ScopedTempDir::CreateUniqueTempDirUnderPath(const std::filesystem::path& base) {
  if (!path_.empty() || base.empty())
    return false;
  std::string name = (base / "scoped_dirXXXXXX").string();
  if (mkdtemp(name.data()) == nullptr)
    return false;
  path_ = name;
  return true;
}

}  // namespace base
