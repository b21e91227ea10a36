// The device-management token store of the updater's enterprise enrollment: the enrollment token
// (from forced preferences or a file) and the DM token (from a file).
#ifndef CHROME_UPDATER_MAC_TOKEN_STORE_H_
#define CHROME_UPDATER_MAC_TOKEN_STORE_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace updater {

class MacTokenStore {
 public:
  MacTokenStore(std::filesystem::path enrollment_token_path,
                std::filesystem::path dm_token_path,
                std::string enrollment_token,
                std::string dm_token);
  MacTokenStore(const MacTokenStore&) = delete;
  MacTokenStore& operator=(const MacTokenStore&) = delete;

  const std::string& enrollment_token() const { return enrollment_token_; }
  const std::string& dm_token() const { return dm_token_; }
  // Either path may be empty when its folder could not be determined.
  const std::filesystem::path& enrollment_token_path() const { return enrollment_token_path_; }
  const std::filesystem::path& dm_token_path() const { return dm_token_path_; }

  // Forgets the enrollment token, clears both enrollment preferences of any user on this host and
  // deletes the token file. True when the file is gone (or was never there).
  bool ClearEnrollmentToken();

 private:
  const std::filesystem::path enrollment_token_path_;
  const std::filesystem::path dm_token_path_;
  std::string enrollment_token_;
  const std::string dm_token_;
};

// Builds the store; never fails. An empty path selects the default file
// (/Library/Velmora/Velmora/CloudManagementEnrollmentToken, /Library/Application
// Support/Velmora/CloudManagement); a default folder that cannot be determined gives an empty path,
// which reads as an empty token.
std::unique_ptr<MacTokenStore> MacTokenStoreCreate(
    const std::filesystem::path& enrollment_token_path,
    const std::filesystem::path& dm_token_path);

// The file's content with surrounding ASCII white space trimmed; empty when the path is empty or
// the file cannot be read.
std::string ReadTokenFile(const std::filesystem::path& path);

// The value of `key` in the domain "com.Velmora.Velmora" when it is a string forced by device
// management; empty otherwise.
std::string ReadForcedPreference(std::string_view key);

}  // namespace updater

#endif  // CHROME_UPDATER_MAC_TOKEN_STORE_H_
