/*
 * Builds the path of a per-user folder, making the user's folder first and the selector's folder
 * inside it, then copies the path out. The root is only checked, not made, and a scoped object can
 * swap it for tests.
 */
#include "platform/mac/darwin/dirhelper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/base/owned_folder.h"

namespace darwin {
namespace {

std::filesystem::path& RootForTesting() {
  static std::filesystem::path root;
  return root;
}

std::filesystem::path Root() {
  const std::filesystem::path& root = RootForTesting();
  return root.empty() ? std::filesystem::path(kPerUserFoldersRoot) : root;
}

// The user's folder holds one folder per selector.
constexpr const char* kSelectorFolders[] = {"", "T", "C", "X"};

}  // namespace

char* _dirhelper(int selector, char* buffer, size_t size) {
  // This range check also bounds the later index into kSelectorFolders.
  if (selector < 0 || selector > DIRHELPER_USER_LOCAL_TRANSLOCATION || !buffer || size == 0)
    return nullptr;
  const std::filesystem::path root = Root();
  struct stat info;
  // lstat does not follow a link at the end of the path, so a link in place of the root is
  // refused.
  if (lstat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return nullptr;
  const uid_t user = geteuid();
  std::filesystem::path folder = root / ("user-" + std::to_string(user));
  if (!base::EnsureOwnedFolder(folder, user, 0700))
    return nullptr;
  if (selector != DIRHELPER_USER_LOCAL) {
    folder /= kSelectorFolders[selector];
    if (!base::EnsureOwnedFolder(folder, user, 0700))
      return nullptr;
  }
  const std::string text = folder.string() + "/";
  // The terminator needs a byte too: a text of 20 characters fits a buffer of 21, not 20. Folders
  // made by then stay.
  if (text.size() >= size)
    return nullptr;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

ScopedPerUserFoldersRootForTesting::ScopedPerUserFoldersRootForTesting(
    const std::filesystem::path& root)
    : previous_(std::exchange(RootForTesting(), root)) {}

ScopedPerUserFoldersRootForTesting::~ScopedPerUserFoldersRootForTesting() {
  // Putting back the earlier root lets scopes nest, as long as they end in reverse order.
  RootForTesting() = previous_;
}

}  // namespace darwin
