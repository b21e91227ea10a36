// The bootstrap name server: services are checked in under a name and looked up by it. A name is a
// Unix-domain socket in a domain folder: one per user (mode 0700, the user's own) and one for the
// system (root's, writable by root only). A look-up tries the caller's user domain, then the system
// domain, as a session namespace falls back to its parent.
#ifndef PLATFORM_MAC_BOOTSTRAP_BOOTSTRAP_NAMES_H_
#define PLATFORM_MAC_BOOTSTRAP_BOOTSTRAP_NAMES_H_

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace bootstrap {

// Darwin's results of the name server calls.
inline constexpr int BOOTSTRAP_SUCCESS = 0;
inline constexpr int BOOTSTRAP_NOT_PRIVILEGED = 1100;
inline constexpr int BOOTSTRAP_NAME_IN_USE = 1101;
inline constexpr int BOOTSTRAP_UNKNOWN_SERVICE = 1102;
inline constexpr int BOOTSTRAP_NO_MEMORY = 1105;
inline constexpr int BOOTSTRAP_BAD_NAME = 1106;  // Not a name this stand-in can hold.

enum class Domain { kUser, kSystem };

// The folder that holds a domain's names: /tmp/velmora-bootstrap-<uid> for a user and
// /run/velmora-bootstrap for the system.
std::filesystem::path DomainFolder(Domain domain, uid_t user);

// The receiving end of a checked-in name: a listening socket. Destroying it withdraws the name.
class ReceiveRight {
 public:
  ReceiveRight() = default;
  ReceiveRight(ReceiveRight&& other) noexcept;
  ReceiveRight& operator=(ReceiveRight&& other) noexcept;
  ~ReceiveRight();

  bool is_valid() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  int fd() const { return fd_; }

  // The most connections that may wait to be accepted (the port's queue limit). False on failure.
  bool SetQueueLimit(int messages);
  // Waits for the next sender and answers its connected socket, or -1 (errno set). The caller owns
  // the descriptor.
  int Accept();

 private:
  friend int CheckIn(std::string_view, Domain, ReceiveRight*);
  void Reset();

  int fd_ = -1;
  std::string name_;
  std::filesystem::path path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Checks `name` in in `domain` for the calling user (the system domain needs an effective user of
// 0). A name already served by a live process gives BOOTSTRAP_NAME_IN_USE; one left by a process
// that ended is taken over.
int CheckIn(std::string_view name, Domain domain, ReceiveRight* right);

// Connects to the service named `name`: the caller's user domain first, then the system domain.
// On success `*fd` is the connected socket, owned by the caller.
int LookUp(std::string_view name, int* fd);

// Connects only within `domain`, for a client that must reach a given scope's service.
int LookUpInDomain(std::string_view name, Domain domain, int* fd);

// Puts both domains' folders under `root` (as root/user-<uid> and root/system) for its lifetime, so
// unit tests need no fixed paths. The system folder must still be root's.
class ScopedDomainRootForTesting {
 public:
  explicit ScopedDomainRootForTesting(const std::filesystem::path& root);
  ~ScopedDomainRootForTesting();
  ScopedDomainRootForTesting(const ScopedDomainRootForTesting&) = delete;
  ScopedDomainRootForTesting& operator=(const ScopedDomainRootForTesting&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace bootstrap

#endif  // PLATFORM_MAC_BOOTSTRAP_BOOTSTRAP_NAMES_H_
