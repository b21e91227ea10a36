/*
 * Keeps the keychain as one file inside a locked folder. Read and Modify first open the folder,
 * and the lock lasts as long as that descriptor, so it has to outlive the work on the file. Read
 * shares the lock with other readers, while Modify holds it exclusively from reading to renaming,
 * so no other process's change can fall in between and be lost. The file is opened, created and
 * renamed relative to the locked descriptor, not through the folder's path.
 */
#include "platform/mac/keychain/file_keychain.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/owned_folder.h"
#include "platform/base/path_service.h"
#include "platform/crypto/random.h"
#include "platform/mac/keychain/keychain_file_format.h"

namespace crypto {
namespace {

// The limit is 16 * 1,048,576 = 16,777,216 bytes; a file of exactly that size is still accepted.
constexpr size_t kMaxFileSize = 16 << 20;

// Owns a file descriptor.
class ScopedFd {
 public:
  ScopedFd() = default;
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int get() const { return fd_; }
  // Leaves -1 behind so that the destructor does not close the descriptor a second time.
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A text whose bytes are wiped when it goes away.
struct SecretText {
  ~SecretText() { OPENSSL_cleanse(text.data(), text.size()); }
  std::string text;
};

// The keychain folder, made or checked, opened without following a link and locked.
OSStatus OpenFolder(const std::filesystem::path& folder, int lock, ScopedFd* out) {
  if (folder.empty())
    return security::errSecNoSuchKeychain;
  if (!base::CreateDirectory(folder.parent_path()) ||
      !base::EnsureOwnedFolder(folder, ::geteuid(), 0700)) {
    LOG(ERROR) << "Refusing the keychain folder " << folder.string()
               << " (it must be this user's alone, mode 0700): " << std::strerror(errno);
    return security::errSecNoSuchKeychain;
  }
  // The flags make the open fail if the path has turned into a link or a non-folder since the
  // check above.
  ScopedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    LOG(ERROR) << "Cannot open the keychain folder " << folder.string() << ": "
               << std::strerror(errno);
    return security::errSecNoSuchKeychain;
  }
  // Waits until the lock is granted; a signal can interrupt the wait with EINTR, which is no
  // failure and is retried.
  while (::flock(fd.get(), lock) != 0) {
    if (errno != EINTR) {
      LOG(ERROR) << "Cannot lock the keychain folder " << folder.string() << ": "
                 << std::strerror(errno);
      return security::errSecIO;
    }
  }
  // The descriptor is handed over, not closed, because closing it would drop the lock.
  out->reset(fd.release());
  return security::errSecSuccess;
}

OSStatus ReadContents(int folder_fd,
                      const std::filesystem::path& folder,
                      KeychainContents* contents) {
  ScopedFd fd(::openat(folder_fd, FileKeychain::kFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    // Counting a missing file as success is what lets the first addition create it.
    if (errno == ENOENT)
      return security::errSecSuccess;  // An empty keychain.
    LOG(ERROR) << "Cannot open the keychain in " << folder.string() << ": " << std::strerror(errno);
    return security::errSecInvalidKeychain;
  }
  struct stat info;
  // Examines the opened descriptor instead of the name, so the checks hold for the very file that
  // is read below.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      static_cast<size_t>(info.st_size) > kMaxFileSize) {
    LOG(ERROR) << "Refusing the keychain file in " << folder.string();
    return security::errSecInvalidKeychain;
  }
  SecretText file;
  file.text.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < file.text.size()) {
    // A read may return fewer bytes than asked for, so it continues at `done`. A result of 0
    // before the expected size means the file became shorter, and is an error.
    const ssize_t got = ::read(fd.get(), file.text.data() + done, file.text.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      LOG(ERROR) << "Cannot read the keychain in " << folder.string();
      return security::errSecInvalidKeychain;
    }
    done += static_cast<size_t>(got);
  }
  // Parsing into a local object leaves *contents untouched when the file is damaged.
  KeychainContents parsed;
  if (!ParseKeychainFile(file.text, &parsed)) {
    LOG(ERROR) << "The keychain in " << folder.string() << " is damaged";
    return security::errSecInvalidKeychain;
  }
  *contents = parsed;
  return security::errSecSuccess;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    // A write may take only a part: after 4096 of 10000 bytes, the remaining 5904 go into the next
    // round.
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

OSStatus WriteContents(int folder_fd,
                       const std::filesystem::path& folder,
                       const KeychainContents& contents) {
  uint8_t random[8];
  if (!crypto::RandBytes(random))
    return security::errSecIO;
  // The suffix is two hex digits for each random byte, so 0x3f adds "3f" and the eight bytes add
  // 16 characters. O_EXCL below refuses a name that already exists.
  std::string temp_name = std::string(FileKeychain::kFileName) + ".new-";
  for (uint8_t byte : random)
    temp_name += "0123456789abcdef"[byte >> 4], temp_name += "0123456789abcdef"[byte & 15];

  SecretText text{SerializeKeychainFile(contents)};
  ScopedFd fd(::openat(folder_fd, temp_name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // The umask can take bits away from the mode given to openat, so fchmod sets it exactly. The
  // flush comes before the rename, so the final name never refers to data that was not yet
  // flushed.
  bool ok = fd.get() >= 0 && ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), text.text) &&
            ::fsync(fd.get()) == 0;
  // The close comes first in the expression so that it runs even after a failure; its own error
  // also prevents the rename.
  if (fd.get() >= 0)
    ok = ::close(fd.release()) == 0 && ok;
  ok = ok && ::renameat(folder_fd, temp_name.c_str(), folder_fd, FileKeychain::kFileName) == 0;
  if (!ok) {
    LOG(ERROR) << "Cannot write the keychain in " << folder.string() << ": "
               << std::strerror(errno);
    ::unlinkat(folder_fd, temp_name.c_str(), 0);
    return security::errSecIO;
  }
  // The rename itself must reach the disk.
  ::fsync(folder_fd);
  return security::errSecSuccess;
}

}  // namespace

std::optional<std::filesystem::path> FileKeychain::DefaultFolder() {
  std::filesystem::path home;
  if (!base::PathService::Get(base::DIR_HOME, &home) || home.empty())
    return std::nullopt;
  return home / "Library" / "Keychains";
}

FileKeychain::FileKeychain(std::filesystem::path folder) : folder_(std::move(folder)) {}

OSStatus FileKeychain::Read(KeychainContents* contents) const {
  ScopedFd folder;
  if (const OSStatus status = OpenFolder(folder_, LOCK_SH, &folder);
      status != security::errSecSuccess)
    return status;
  return ReadContents(folder.get(), folder_, contents);
}

OSStatus FileKeychain::Modify(const std::function<OSStatus(KeychainContents&)>& change) const {
  ScopedFd folder;
  if (const OSStatus status = OpenFolder(folder_, LOCK_EX, &folder);
      status != security::errSecSuccess)
    return status;
  KeychainContents contents;
  // Stopping here keeps a damaged file from being replaced by a nearly empty keychain.
  if (const OSStatus status = ReadContents(folder.get(), folder_, &contents);
      status != security::errSecSuccess) {
    return status;
  }
  if (const OSStatus status = change(contents); status != security::errSecSuccess)
    return status;
  return WriteContents(folder.get(), folder_, contents);
}

}  // namespace crypto
