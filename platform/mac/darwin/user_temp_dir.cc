#include "platform/mac/darwin/user_temp_dir.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/owned_folder.h"

namespace darwin {
namespace {

std::mutex& RootLock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::filesystem::path>& RootForTesting() {
  static std::optional<std::filesystem::path> root;
  return root;
}

}  // namespace

size_t confstr(int name, char* buffer, size_t length) {
  if (name != _CS_DARWIN_USER_TEMP_DIR) {
    errno = EINVAL;
    return 0;
  }
  std::optional<std::filesystem::path> test_root;
  {
    std::lock_guard<std::mutex> hold(RootLock());
    test_root = RootForTesting();
  }
  const uid_t user = geteuid();
  const uid_t system_owner = test_root ? user : 0;
  const std::filesystem::path folders =
      test_root ? *test_root / "var/folders" : std::filesystem::path("/var/folders");
  const std::filesystem::path user_folder = folders / std::to_string(user);
  const std::filesystem::path temp = user_folder / "T";
  if (!base::EnsureOwnedFolder(folders, system_owner, 0755) ||
      !base::EnsureOwnedFolder(user_folder, system_owner, 0755) ||
      !base::EnsureOwnedFolder(temp, user, 0700)) {
    return 0;
  }
  const std::string value = temp.string() + "/";
  if (buffer != nullptr && length > 0) {
    const size_t copied = std::min(value.size(), length - 1);
    std::memcpy(buffer, value.data(), copied);
    buffer[copied] = '\0';
  }
  return value.size() + 1;
}

void SetUserFoldersRootForTesting(std::optional<std::filesystem::path> root) {
  std::lock_guard<std::mutex> hold(RootLock());
  RootForTesting() = std::move(root);
}

}  // namespace darwin
