#include "platform/mac/keychain/file_keychain.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/path_service.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"

namespace crypto {
namespace {

constexpr size_t kMaxFileSize = 16 << 20;
constexpr int kFormatVersion = 1;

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

// The keychain folder, opened without following a link and locked; null status on success.
OSStatus OpenFolder(const std::filesystem::path& folder, int lock, ScopedFd* out) {
  if (folder.empty())
    return security::errSecNoSuchKeychain;
  if (!base::CreateDirectory(folder.parent_path()) ||
      (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
    LOG(ERROR) << "Cannot make the keychain folder " << folder.string() << ": "
               << std::strerror(errno);
    return security::errSecNoSuchKeychain;
  }
  ScopedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info;
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
    LOG(ERROR) << "Cannot open the keychain folder " << folder.string() << ": "
               << std::strerror(errno);
    return security::errSecNoSuchKeychain;
  }
  if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    LOG(ERROR) << "Refusing the keychain folder " << folder.string()
               << ": it must belong to this user alone (mode 0700)";
    return security::errSecNoSuchKeychain;
  }
  while (::flock(fd.get(), lock) != 0) {
    if (errno != EINTR) {
      LOG(ERROR) << "Cannot lock the keychain folder " << folder.string() << ": "
                 << std::strerror(errno);
      return security::errSecIO;
    }
  }
  out->reset(fd.release());
  return security::errSecSuccess;
}

// Wipes the encoded secrets of a parsed or built keychain tree.
void WipeSecrets(nlohmann::json& root) {
  for (const auto& [list, field] :
       {std::pair{"generic_passwords", "data"}, std::pair{"keys", "private_key"}}) {
    auto items = root.find(list);
    if (items == root.end() || !items->is_array())
      continue;
    for (nlohmann::json& item : *items) {
      auto secret = item.is_object() ? item.find(field) : item.end();
      if (secret != item.end() && secret->is_string()) {
        std::string& text = secret->get_ref<std::string&>();
        OPENSSL_cleanse(text.data(), text.size());
      }
    }
  }
}

std::optional<std::vector<uint8_t>> DecodeField(const nlohmann::json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_string())
    return std::nullopt;
  return base::Base64Decode(it->get_ref<const std::string&>());
}

bool TextField(const nlohmann::json& item, const char* key, std::string* out) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_string())
    return false;
  *out = it->get<std::string>();
  return true;
}

bool ParseItems(const nlohmann::json& root, KeychainContents* contents) {
  if (!root.is_object() || root.value("format", 0) != kFormatVersion)
    return false;
  auto passwords = root.find("generic_passwords");
  auto keys = root.find("keys");
  if (passwords == root.end() || keys == root.end() || !passwords->is_array() ||
      !keys->is_array()) {
    return false;
  }
  for (const nlohmann::json& entry : *passwords) {
    GenericPasswordItem item;
    std::optional<std::vector<uint8_t>> data;
    if (!entry.is_object() || !TextField(entry, "service", &item.service) ||
        !TextField(entry, "account", &item.account) || !(data = DecodeField(entry, "data"))) {
      return false;
    }
    item.data = std::move(*data);
    contents->passwords.push_back(std::move(item));
  }
  for (const nlohmann::json& entry : *keys) {
    KeyItem key;
    std::optional<std::vector<uint8_t>> private_key;
    auto size = entry.is_object() ? entry.find("key_size_in_bits") : entry.end();
    auto flags = entry.is_object() ? entry.find("access_control_flags") : entry.end();
    if (!entry.is_object() || !TextField(entry, "label", &key.label) ||
        !TextField(entry, "key_type", &key.key_type) ||
        !TextField(entry, "token_id", &key.token_id) ||
        !TextField(entry, "access_group", &key.access_group) ||
        !TextField(entry, "protection", &key.protection) || size == entry.end() ||
        !size->is_number_integer() || flags == entry.end() || !flags->is_number_unsigned() ||
        !(private_key = DecodeField(entry, "private_key"))) {
      return false;
    }
    key.key_size_in_bits = size->get<int>();
    key.access_control_flags = flags->get<uint64_t>();
    key.private_key = std::move(*private_key);
    contents->keys.push_back(std::move(key));
  }
  return true;
}

bool ParseContents(const std::string& text, KeychainContents* contents) {
  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  const bool ok = ParseItems(root, contents);
  WipeSecrets(root);
  return ok;
}

std::string SerializeContents(const KeychainContents& contents) {
  nlohmann::json passwords = nlohmann::json::array();
  for (const GenericPasswordItem& item : contents.passwords) {
    passwords.push_back({{"service", item.service},
                         {"account", item.account},
                         {"data", base::Base64Encode(item.data)}});
  }
  nlohmann::json keys = nlohmann::json::array();
  for (const KeyItem& key : contents.keys) {
    keys.push_back({{"label", key.label},
                    {"key_type", key.key_type},
                    {"token_id", key.token_id},
                    {"access_group", key.access_group},
                    {"key_size_in_bits", key.key_size_in_bits},
                    {"protection", key.protection},
                    {"access_control_flags", key.access_control_flags},
                    {"private_key", base::Base64Encode(key.private_key)}});
  }
  nlohmann::json root = {{"format", kFormatVersion},
                         {"generic_passwords", std::move(passwords)},
                         {"keys", std::move(keys)}};
  std::string text = root.dump(1);
  WipeSecrets(root);
  return text + "\n";
}

OSStatus ReadContents(int folder_fd,
                      const std::filesystem::path& folder,
                      KeychainContents* contents) {
  ScopedFd fd(::openat(folder_fd, FileKeychain::kFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT)
      return security::errSecSuccess;  // An empty keychain.
    LOG(ERROR) << "Cannot open the keychain in " << folder.string() << ": " << std::strerror(errno);
    return security::errSecInvalidKeychain;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      static_cast<size_t>(info.st_size) > kMaxFileSize) {
    LOG(ERROR) << "Refusing the keychain file in " << folder.string();
    return security::errSecInvalidKeychain;
  }
  SecretText file;
  file.text.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < file.text.size()) {
    const ssize_t got = ::read(fd.get(), file.text.data() + done, file.text.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      LOG(ERROR) << "Cannot read the keychain in " << folder.string();
      return security::errSecInvalidKeychain;
    }
    done += static_cast<size_t>(got);
  }
  KeychainContents parsed;
  if (!ParseContents(file.text, &parsed)) {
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
  std::string temp_name = std::string(FileKeychain::kFileName) + ".new-";
  for (uint8_t byte : random)
    temp_name += "0123456789abcdef"[byte >> 4], temp_name += "0123456789abcdef"[byte & 15];

  SecretText text{SerializeContents(contents)};
  ScopedFd fd(::openat(folder_fd, temp_name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  bool ok = fd.get() >= 0 && ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), text.text) &&
            ::fsync(fd.get()) == 0;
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
  if (const OSStatus status = ReadContents(folder.get(), folder_, &contents);
      status != security::errSecSuccess) {
    return status;
  }
  if (const OSStatus status = change(contents); status != security::errSecSuccess)
    return status;
  return WriteContents(folder.get(), folder_, contents);
}

}  // namespace crypto
