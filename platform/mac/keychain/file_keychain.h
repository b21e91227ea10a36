// The user's keychain, kept in one file, "login.keychain.json", in the user's keychain folder. The
// folder must be a real folder (not a link) owned by the effective user that nobody else may enter;
// it is made with mode 0700 when missing. The file is only ever replaced whole: a new copy (mode
// 0600) is written beside it, flushed and renamed over it, so a crash leaves the old or the new
// keychain and never a part of one. Calls from several processes are serialised by a lock on the
// folder.
//
// On macOS the keychain also encrypts its items; this stand-in relies on the file and folder modes.
#ifndef PLATFORM_MAC_KEYCHAIN_FILE_KEYCHAIN_H_
#define PLATFORM_MAC_KEYCHAIN_FILE_KEYCHAIN_H_

#include <filesystem>
#include <optional>

#include "platform/mac/keychain/apple_keychain.h"

namespace crypto {

class FileKeychain : public AppleKeychain {
 public:
  static constexpr char kFileName[] = "login.keychain.json";

  // ~/Library/Keychains of the home folder the path service knows; nullopt without one.
  static std::optional<std::filesystem::path> DefaultFolder();

  // A keychain in `folder`; an empty folder gives a keychain that answers errSecNoSuchKeychain.
  explicit FileKeychain(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }

 protected:
  // errSecNoSuchKeychain for a folder that cannot be made or is refused, errSecInvalidKeychain
  // for a damaged file, errSecIO when the new file cannot be written.
  OSStatus Read(KeychainContents* contents) const override;
  OSStatus Modify(const std::function<OSStatus(KeychainContents&)>& change) const override;

 private:
  std::filesystem::path folder_;
};

}  // namespace crypto

#endif  // PLATFORM_MAC_KEYCHAIN_FILE_KEYCHAIN_H_
