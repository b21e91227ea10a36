/*
 * Keeps a registry of service names in the file system, where each name is a listening Unix socket
 * inside its domain's folder. CheckIn validates the name, prepares the folder, takes its lock,
 * probes for a live server, clears a stale socket and binds a new one, which a ReceiveRight then
 * owns. Look-ups take no lock: they check the folder and connect, so a name counts as served only
 * if something accepts connections on it. All paths come from DomainFolder, which a process-wide
 * root can redirect for tests.
 */
#include "platform/mac/bootstrap/bootstrap_names.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/base/owned_folder.h"

namespace bootstrap {
namespace {

constexpr char kUserFolderPrefix[] = "/tmp/velmora-bootstrap-";
constexpr char kSystemFolder[] = "/run/velmora-bootstrap";
constexpr char kLockFileName[] = ".lock";

// An empty path means that the fixed folders are in use. Nothing guards this value, so it must not
// be changed while other threads check in or look up.
std::filesystem::path& RootForTesting() {
  static std::filesystem::path root;
  return root;
}

// Names become file names: letters, digits and ".-_", not starting with a point.
bool IsValidName(std::string_view name) {
  // Refusing a leading point also rules out "..", and the lock file's own name, so no service can
  // take the place of FolderLock's file.
  if (name.empty() || name.front() == '.')
    return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    if (!ok)
      return false;
  }
  return true;
}

// The path must leave room for a closing zero, which the memset supplies: with Linux's 108-byte
// sun_path the longest path is 107 bytes. Longer ones are refused, since a cut-off path would name
// another socket.
bool FillAddress(const std::filesystem::path& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  if (path.native().size() >= sizeof(address->sun_path))
    return false;
  std::memcpy(address->sun_path, path.c_str(), path.native().size());
  return true;
}

// Makes or checks the domain's folder. A user's folder under /tmp is refused, not repaired, when
// someone else made it: their socket could then pose as any of our services.
bool PrepareFolder(Domain domain, uid_t user) {
  if (domain == Domain::kSystem) {
    const std::filesystem::path folder = DomainFolder(domain, user);
    if (mkdir(folder.parent_path().c_str(), 0755) != 0 && errno != EEXIST)
      return false;
    return base::EnsureOwnedFolder(folder, 0, 0755);
  }
  return base::EnsureOwnedFolder(DomainFolder(domain, user), user, 0700);
}

// A folder that exists and passes the same checks; never creates one.
bool UsableFolder(Domain domain, uid_t user) {
  const std::filesystem::path folder = DomainFolder(domain, user);
  struct stat info;
  // PrepareFolder uses the same helper to make a folder, so existence is tested first; a mere
  // look-up should not leave a new folder behind.
  if (lstat(folder.c_str(), &info) != 0)
    return false;
  return domain == Domain::kSystem ? base::EnsureOwnedFolder(folder, 0, 0755)
                                   : base::EnsureOwnedFolder(folder, user, 0700);
}

int ConnectTo(const std::filesystem::path& path) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // close may change errno, and CheckIn decides from connect's errno whether the name is stale.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Serialises check-ins of one domain, so that taking over a stale name cannot remove a name that
// another process has just checked in.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder) {
    // The folder must exist by now. flock waits until another holder closes its descriptor, or its
    // process ends; the lock file itself stays, since deleting it would let two processes lock
    // different files.
    fd_ = open((folder / kLockFileName).c_str(),
               O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0)
      close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::filesystem::path DomainFolder(Domain domain, uid_t user) {
  const std::filesystem::path& root = RootForTesting();
  if (domain == Domain::kSystem)
    return root.empty() ? std::filesystem::path(kSystemFolder) : root / "system";
  return root.empty() ? std::filesystem::path(kUserFolderPrefix + std::to_string(user))
                      : root / ("user-" + std::to_string(user));
}

ScopedDomainRootForTesting::ScopedDomainRootForTesting(const std::filesystem::path& root)
    : previous_(std::exchange(RootForTesting(), root)) {}

ScopedDomainRootForTesting::~ScopedDomainRootForTesting() {
  RootForTesting() = previous_;
}

// The member initializers have already set fd_ to -1, so the Reset inside the assignment finds
// nothing to withdraw.
ReceiveRight::ReceiveRight(ReceiveRight&& other) noexcept {
  *this = std::move(other);
}

ReceiveRight& ReceiveRight::operator=(ReceiveRight&& other) noexcept {
  if (this != &other) {
    // Withdraws the name held so far, which needs the old path, device and inode, so it comes
    // before they are overwritten. Setting the source's fd_ to -1 then keeps its destructor from
    // withdrawing the moved name.
    Reset();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

ReceiveRight::~ReceiveRight() {
  Reset();
}

void ReceiveRight::Reset() {
  if (fd_ < 0)
    return;
  // Withdraw the name only while it is still ours: a later check-in may have replaced it.
  struct stat info;
  if (lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_)
    unlink(path_.c_str());
  // Closed after the unlink: while the socket still listens, another CheckIn sees the name as in
  // use and leaves its file alone.
  close(fd_);
  fd_ = -1;
}

// Calling listen again on a listening socket only changes its backlog; the kernel may cap the
// number.
bool ReceiveRight::SetQueueLimit(int messages) {
  return fd_ >= 0 && messages > 0 && listen(fd_, messages) == 0;
}

int ReceiveRight::Accept() {
  int fd;
  do {
    fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int CheckIn(std::string_view name, Domain domain, ReceiveRight* right) {
  if (!IsValidName(name))
    return BOOTSTRAP_BAD_NAME;
  const uid_t user = geteuid();
  if (domain == Domain::kSystem && user != 0)
    return BOOTSTRAP_NOT_PRIVILEGED;
  if (!PrepareFolder(domain, user))
    return BOOTSTRAP_NOT_PRIVILEGED;
  const std::filesystem::path folder = DomainFolder(domain, user);
  const std::filesystem::path path = folder / std::string(name);
  sockaddr_un address;
  if (!FillAddress(path, &address))
    return BOOTSTRAP_BAD_NAME;

  // Held until return, over the probe, unlink, bind and listen. A socket that is bound but not yet
  // listening refuses connections just like a stale one, so without the lock a second process
  // could delete it.
  FolderLock lock(folder);
  if (!lock.held())
    return BOOTSTRAP_NOT_PRIVILEGED;
  const int live = ConnectTo(path);
  if (live >= 0) {
    close(live);
    return BOOTSTRAP_NAME_IN_USE;
  }
  // ECONNREFUSED means that the file is there but nobody listens. After any other error the file
  // is left alone, and a bind onto it fails with EADDRINUSE. The later errno is the unlink's:
  // ENOENT means that the file has gone already.
  if (errno == ECONNREFUSED && unlink(path.c_str()) != 0 && errno != ENOENT)
    return BOOTSTRAP_NAME_IN_USE;

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return BOOTSTRAP_NO_MEMORY;
  // Anyone may send to a system service, as with Mach; who the sender is, the server asks the kernel.
  const mode_t old_mask = umask(domain == Domain::kSystem ? 0 : 0077);
  // bind creates the file with mode 0777 less the mask: 0777 for the system domain, 0700 for a
  // user. The mask belongs to the whole process, so it is put back at once.
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  umask(old_mask);
  struct stat info;
  // lstat on the path, not fstat on the descriptor: a socket descriptor has an inode of its own,
  // which would never match the file that Reset compares.
  if (!bound || listen(fd, SOMAXCONN) != 0 || lstat(path.c_str(), &info) != 0) {
    const bool in_use = errno == EADDRINUSE;
    close(fd);
    return in_use ? BOOTSTRAP_NAME_IN_USE : BOOTSTRAP_NO_MEMORY;
  }
  // `*right` is touched only on success; the move then withdraws any name it held before.
  ReceiveRight checked_in;
  checked_in.fd_ = fd;
  checked_in.name_ = std::string(name);
  checked_in.path_ = path;
  checked_in.device_ = info.st_dev;
  checked_in.inode_ = info.st_ino;
  *right = std::move(checked_in);
  return BOOTSTRAP_SUCCESS;
}

// An unusable folder, a missing name and a refused connection all read as an unknown service, and
// `*fd` is left unchanged.
int LookUpInDomain(std::string_view name, Domain domain, int* fd) {
  if (!IsValidName(name))
    return BOOTSTRAP_BAD_NAME;
  const uid_t user = geteuid();
  if (!UsableFolder(domain, user))
    return BOOTSTRAP_UNKNOWN_SERVICE;
  const int connected = ConnectTo(DomainFolder(domain, user) / std::string(name));
  if (connected < 0)
    return BOOTSTRAP_UNKNOWN_SERVICE;
  *fd = connected;
  return BOOTSTRAP_SUCCESS;
}

int LookUp(std::string_view name, int* fd) {
  const int result = LookUpInDomain(name, Domain::kUser, fd);
  // Only an unknown service falls through, so a bad name returns at once and a live user service
  // hides a system one of the same name. A stale user socket does not hide it.
  if (result != BOOTSTRAP_UNKNOWN_SERVICE)
    return result;
  return LookUpInDomain(name, Domain::kSystem, fd);
}

}  // namespace bootstrap
