/*
 * Builds each shared name by putting BaseBundleIdentifier() in front of, or inside, a fixed
 * pattern, with numbers and addresses going through one printf helper. The identifier is read anew
 * on each call and no result is cached, so processes agree on a name only while they see the same
 * identifier. The one state held here is the login name override, which only the managed policy
 * path consults.
 */
#include "branding/derived_names.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "branding/bundle_identity.h"
#include "platform/crypto/md5.h"
#include "platform/mac/foundation/search_paths.h"

namespace branding {
namespace {

// Allocated once and never destroyed, so the reference stays valid until the process ends.
std::optional<std::string>& LoginNameForTesting() {
  static auto* login_name = new std::optional<std::string>;
  return *login_name;
}

std::string SessionLoginName() {
  // An override holding "" still counts as set and yields no login; only nullopt falls through to
  // getlogin.
  if (LoginNameForTesting())
    return *LoginNameForTesting();
  const char* login = getlogin();
  return login ? login : "";
}

// printf into a string of any length.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char small[256];
  const int length = std::snprintf(small, sizeof(small), format, args...);
  if (length < 0)
    return std::string();
  // snprintf's length leaves out the NUL: 255 characters fit in the 256 bytes, 256 need the buffer
  // below.
  if (static_cast<size_t>(length) < sizeof(small))
    return std::string(small, static_cast<size_t>(length));
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::snprintf(buffer.data(), buffer.size(), format, args...);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

std::string TaskPortQueueLabel(const void* provider) {
  return Format("%s.ChildProcessTaskPortProvider.%p", BaseBundleIdentifier(), provider);
}

std::string RendezvousServerName(pid_t server_pid) {
  return Format("%s.MachPortRendezvousServer.%d", BaseBundleIdentifier(),
                static_cast<int>(server_pid));
}

std::string NamedChannelName(uint64_t random_number) {
  return Format("%s.mojo.%llu", BaseBundleIdentifier(),
                static_cast<unsigned long long>(random_number));
}

std::string AppShimListenerName(const std::filesystem::path& user_data_dir) {
  // The path's text is hashed as given, so two spellings of one directory yield different names.
  const std::string fragment = "apps." + base::MD5String(user_data_dir.native());
  return Format("%s.%s", BaseBundleIdentifier(), fragment.c_str());
}

std::string TouchBarId(std::string_view bar_name) {
  return std::string(BaseBundleIdentifier()) + "." + std::string(bar_name);
}

std::string TouchBarItemId(std::string_view bar_name, std::string_view item_name) {
  return TouchBarId(bar_name) + "-" + std::string(item_name);
}

std::string TemporaryFileName(std::string_view identifier) {
  return "." + std::string(BaseBundleIdentifier()) + "." + std::string(identifier);
}

std::filesystem::path ManagedPolicyFilePath() {
  std::optional<std::filesystem::path> library = foundation::FirstSearchPathFolder(
      foundation::NSLibraryDirectory, foundation::NSLocalDomainMask);
  if (!library)
    return {};
  const std::string login = SessionLoginName();
  // Appending an empty component would otherwise name a file directly inside "Managed
  // Preferences".
  if (login.empty())
    return {};
  return *library / "Managed Preferences" / login /
         (std::string(BaseBundleIdentifier()) + ".plist");
}

void SetLoginNameForTesting(std::optional<std::string> login_name) {
  LoginNameForTesting() = std::move(login_name);
}

}  // namespace branding
