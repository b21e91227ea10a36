/*
 * Opens, reads, copies and changes the owner of an app bundle through folder descriptors, looking
 * up one name at a time in a folder that is already open. OpenBrowserBundle yields a descriptor of
 * the kind that the other entry points take. OpenInBundle resolves links itself to stay below that
 * folder, and ReadValueFromPlist reads through it. CopyDir and ChangeBundleOwner walk the tree
 * recursively and stop at the first failure, without rolling back what was already done.
 */
#include "chrome/updater/privileged_helper/browser_bundle_access.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

namespace updater::privileged_helper {
namespace {

namespace fs = std::filesystem;

// Counts the links followed in one OpenInBundle call. A link pointing at itself would otherwise
// loop forever; the 33rd link ends the lookup.
constexpr int kMaxLinks = 32;
// The top folder is depth 0, so a folder 128 levels down is still walked and one at 129 fails.
// This bounds both the recursion and the descriptors held open along it.
constexpr int kMaxDepth = 128;
constexpr off_t kMaxPlistSize = 1 << 20;

// The root is dropped: "/Applications/X.app" gives "Applications" and "X.app".
std::vector<std::string> Parts(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path.relative_path())
    parts.push_back(part.string());
  return parts;
}

// `name` must be a single component, because O_NOFOLLOW guards only the last one. A link or a
// non-folder gives an invalid descriptor.
base::ScopedFD OpenDirectoryAt(int dir, const std::string& name) {
  return base::ScopedFD(openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<std::string> ReadLinkAt(int dir, const std::string& name) {
  char target[4096];
  const ssize_t length = readlinkat(dir, name.c_str(), target, sizeof(target));
  // readlinkat neither terminates the text nor reports truncation. A result that fills the buffer
  // may have been cut short, so it is refused; a returned target is never empty.
  if (length <= 0 || static_cast<size_t>(length) == sizeof(target))
    return std::nullopt;
  return std::string(target, static_cast<size_t>(length));
}

// The names in the folder `dir`, without "." and "..".
std::optional<std::vector<std::string>> ListFolder(int dir) {
  // A descriptor of its own: a duplicate would share, and use up, the caller's read position.
  const int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr;
  // After success the stream owns the descriptor and closedir closes it; after a failed fdopendir
  // it is still ours to close.
  if (listing == nullptr) {
    if (copy >= 0)
      close(copy);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  closedir(listing);
  return names;
}

// Whether a link at `depth` folders below the copied folder's top, pointing at `target`, stays
// inside it. Only leading ".." parts are taken: after a name, which may be a link into a deeper
// folder, a ".." climbs from wherever that led. Links on the way down are checked where they are.
bool StaysInside(const std::string& target, int depth) {
  if (target.empty() || target.front() == '/')
    return false;
  int ups = 0;
  bool named = false;
  // At depth 1, "../lib" passes with one step up, "../../lib" fails at the second, and "a/../b"
  // fails because a name came before the "..". Empty parts come from a trailing slash and count as
  // nothing.
  for (const fs::path& part : fs::path(target)) {
    if (part == "..") {
      if (named || ++ups > depth)
        return false;
    } else if (part != "." && !part.empty()) {
      named = true;
    }
  }
  return true;
}

bool CopyFile(int from, int to) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = read(from, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    // write may take less than asked. If 65536 bytes were read and 40000 written, the next round
    // writes the remaining 25536 from offset 40000.
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = write(to, buffer + done, static_cast<size_t>(got - done));
      if (wrote < 0 && errno == EINTR)
        continue;
      if (wrote <= 0)
        return false;
      done += wrote;
    }
  }
}

// `depth` is how far `source` lies below the copied top, which is also the number of ".." steps
// that a link found here may take.
bool CopyContents(int source, int destination, int depth) {
  if (depth > kMaxDepth)
    return false;
  const std::optional<std::vector<std::string>> names = ListFolder(source);
  if (!names)
    return false;
  for (const std::string& name : *names) {
    struct stat info;
    if (fstatat(source, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return false;
    if (S_ISDIR(info.st_mode)) {
      // Fails if the name already exists, so the copy never merges into a folder it did not make.
      if (mkdirat(destination, name.c_str(), 0700) != 0)
        return false;
      base::ScopedFD from = OpenDirectoryAt(source, name);
      base::ScopedFD to = OpenDirectoryAt(destination, name);
      // The mode given to mkdirat is reduced by the umask; fchmod sets it exactly.
      if (!from.is_valid() || !to.is_valid() || fchmod(to.get(), 0700) != 0 ||
          !CopyContents(from.get(), to.get(), depth + 1)) {
        return false;
      }
    } else if (S_ISREG(info.st_mode)) {
      // The entry may have been replaced since fstatat. O_NONBLOCK keeps the open from waiting on
      // a FIFO, and the fstat of the opened file then decides.
      base::ScopedFD from(
          openat(source, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      struct stat opened;
      if (!from.is_valid() || fstat(from.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
      // Only the question of whether the file is executable carries over: 0755 becomes 0700 and
      // 0644 becomes 0600. Group and other access and the set-id bits are dropped.
      const mode_t mode = (opened.st_mode & 0111) != 0 ? 0700 : 0600;
      base::ScopedFD to(openat(destination, name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (!to.is_valid() || fchmod(to.get(), mode) != 0 || !CopyFile(from.get(), to.get()))
        return false;
    } else if (S_ISLNK(info.st_mode)) {
      // The link is recreated with its text unchanged and is not followed, so a relative target
      // resolves within the copy.
      const std::optional<std::string> target = ReadLinkAt(source, name);
      if (!target || !StaysInside(*target, depth) ||
          symlinkat(target->c_str(), destination, name.c_str()) != 0) {
        return false;
      }
    } else {
      return false;  // devices, FIFOs and sockets have no place in an app bundle
    }
  }
  return true;
}

// Clears the set-user-id and set-group-id bits of the open file.
bool ClearSetIdBits(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0)
    return false;
  // Without either bit there is nothing to change. Otherwise only those two go: 04755 becomes
  // 0755.
  return (info.st_mode & (S_ISUID | S_ISGID)) == 0 ||
         fchmod(fd, info.st_mode & 07777 & ~(S_ISUID | S_ISGID)) == 0;
}

// What the ownership walk looks at of an entry. `mount` tells file systems apart: a mount id where
// the kernel gives one (an overlay's files can report several devices), else the device.
struct EntryInfo {
  mode_t mode = 0;
  nlink_t links = 0;
  uint64_t mount = 0;
};

// Describes `name` in `dir` without following a link, or the open entry `dir` itself for "".
bool Describe(int dir, const char* name, EntryInfo* info) {
  struct statx described;
  const int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (statx(dir, name, flags, STATX_TYPE | STATX_NLINK | STATX_MNT_ID, &described) != 0)
    return false;
  info->mode = described.stx_mode;
  info->links = described.stx_nlink;
  // The kernel reports in stx_mask which fields it filled in, so the mount id counts only when its
  // bit is set there.
  if ((described.stx_mask & STATX_MNT_ID) != 0) {
    info->mount = described.stx_mnt_id;
  } else {
    info->mount = makedev(described.stx_dev_major, described.stx_dev_minor);
  }
  return true;
}

// Shared by a whole walk. `mount` comes from the bundle's top folder, and `failed` points at the
// caller's path, which is overwritten entry by entry so that it names the culprit when the walk
// stops.
struct OwnerChange {
  uint64_t mount;
  uid_t owner;
  gid_t group;
  bool apply;  // false: only check
  fs::path* failed;
};

// An entry's identity as seen: the same file system, and not a file with other names elsewhere.
bool Acceptable(const EntryInfo& info, const OwnerChange& change) {
  // Folders are exempt from the link count because their own subfolders can raise it.
  return info.mount == change.mount && (S_ISDIR(info.mode) || info.links == 1);
}

// `where` serves only the failure report; lookups go through `dir`.
bool ChangeEntries(int dir, const fs::path& where, const OwnerChange& change, int depth) {
  const std::optional<std::vector<std::string>> names = ListFolder(dir);
  if (!names || depth > kMaxDepth) {
    *change.failed = where;
    return false;
  }
  for (const std::string& name : *names) {
    // Recorded before the first check, so whichever step below fails, the report names this entry.
    const fs::path path = where / name;
    *change.failed = path;
    EntryInfo info;
    if (!Describe(dir, name.c_str(), &info) || !Acceptable(info, change))
      return false;
    if (S_ISDIR(info.mode)) {
      base::ScopedFD sub = OpenDirectoryAt(dir, name);
      EntryInfo opened;
      // The name may lead to something else by the time it is opened, so the opened folder is
      // described and checked again before its owner changes.
      if (!sub.is_valid() || !Describe(sub.get(), "", &opened) || !Acceptable(opened, change) ||
          (change.apply && fchown(sub.get(), change.owner, change.group) != 0) ||
          !ChangeEntries(sub.get(), path, change, depth + 1)) {
        return false;
      }
      continue;
    }
    // In the checking pass the test above is all that a non-folder needs.
    if (!change.apply)
      continue;
    if (S_ISREG(info.mode)) {
      base::ScopedFD file(
          openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      EntryInfo opened;
      // Bits cleared before and after the change, so the file is never set-user-id and root's.
      if (!file.is_valid() || !Describe(file.get(), "", &opened) || !S_ISREG(opened.mode) ||
          !Acceptable(opened, change) || !ClearSetIdBits(file.get()) ||
          fchown(file.get(), change.owner, change.group) != 0 || !ClearSetIdBits(file.get())) {
        return false;
      }
    } else {
      // Links and the like are changed themselves, through a descriptor of the entry.
      base::ScopedFD entry(openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      EntryInfo opened;
      // A regular file or folder here means that the entry changed since it was described. Those
      // kinds have their own branches, so this one refuses them.
      if (!entry.is_valid() || !Describe(entry.get(), "", &opened) || S_ISREG(opened.mode) ||
          S_ISDIR(opened.mode) || !Acceptable(opened, change) ||
          fchownat(entry.get(), "", change.owner, change.group,
                   AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

base::ScopedFD OpenBrowserBundle(const fs::path& path) {
  if (!path.is_absolute() || path.extension() != ".app")
    return base::ScopedFD();
  const std::vector<std::string> parts = Parts(path);
  for (const std::string& part : parts) {
    // A ".." would climb out of the folder just opened, so such paths are refused rather than
    // normalised.
    if (part.empty() || part == "." || part == "..")
      return base::ScopedFD();
  }
  base::ScopedFD dir(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const std::string& part : parts) {
    // Each component is opened without following links, so a link at any level of the path,
    // including the bundle itself, gives an invalid descriptor.
    dir = OpenDirectoryAt(dir.get(), part);
    if (!dir.is_valid())
      return base::ScopedFD();
  }
  return dir;
}

base::ScopedFD OpenInBundle(int bundle, const fs::path& relative, int flags) {
  // The open folders from the bundle's top down to the current one; ".." pops the last. The bottom
  // one is a duplicate, so the caller keeps ownership of `bundle`.
  std::vector<base::ScopedFD> folders;
  folders.emplace_back(fcntl(bundle, F_DUPFD_CLOEXEC, 0));
  if (!folders.back().is_valid() || relative.is_absolute())
    return base::ScopedFD();
  std::deque<std::string> parts;
  for (const fs::path& part : relative)
    parts.push_back(part.string());
  int links = 0;
  while (!parts.empty()) {
    const std::string name = parts.front();
    parts.pop_front();
    if (name.empty() || name == ".")
      continue;
    if (name == "..") {
      // Only the top is left, so ".." would leave the bundle.
      if (folders.size() == 1)
        return base::ScopedFD();
      folders.pop_back();
      continue;
    }
    const int here = folders.back().get();
    struct stat info;
    if (fstatat(here, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return base::ScopedFD();
    if (S_ISLNK(info.st_mode)) {
      const std::optional<std::string> target = ReadLinkAt(here, name);
      if (++links > kMaxLinks || !target || target->front() == '/')
        return base::ScopedFD();
      const fs::path target_path(*target);
      // Pushed back to front so that the target's parts come out in order ahead of the rest: with
      // "C" still to do, a link to "A/B" leaves A, B, C. They are then resolved from the folder
      // that holds the link.
      for (auto it = target_path.end(); it != target_path.begin();) {
        --it;
        parts.push_front(it->string());
      }
      continue;
    }
    // The caller's flags apply only to this last name. O_NOFOLLOW makes the open fail if a link
    // has taken its place since fstatat.
    if (parts.empty())
      return base::ScopedFD(openat(here, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    base::ScopedFD next = OpenDirectoryAt(here, name);
    if (!next.is_valid())
      return base::ScopedFD();
    folders.push_back(std::move(next));
  }
  // Reached when the path is empty or ends in ".", ".." or a slash. The result is then the current
  // folder itself, and `flags` plays no part.
  return base::ScopedFD(fcntl(folders.back().get(), F_DUPFD_CLOEXEC, 0));
}

std::optional<std::string> ReadValueFromPlist(int bundle,
                                              const fs::path& relative,
                                              const std::string& key) {
  // O_NONBLOCK keeps a FIFO in the file's place from stalling the open; the S_ISREG test then
  // turns it away.
  base::ScopedFD file = OpenInBundle(bundle, relative, O_RDONLY | O_NONBLOCK);
  struct stat info;
  if (!file.is_valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxPlistSize) {
    return std::nullopt;
  }
  std::string data(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  // The size was fixed by fstat. A file that shrank meanwhile makes read return 0 and gives no
  // value; bytes added later are not read.
  while (done < data.size()) {
    const ssize_t got = read(file.get(), data.data() + done, data.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return std::nullopt;
    done += static_cast<size_t>(got);
  }
  plist_t root = nullptr;
  plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
  // Stays empty unless the root is a dictionary and the key holds a string. The text is copied out
  // before the buffer and the tree are freed.
  std::optional<std::string> value;
  if (root != nullptr && plist_get_node_type(root) == PLIST_DICT) {
    plist_t node = plist_dict_get_item(root, key.c_str());
    if (node != nullptr && plist_get_node_type(node) == PLIST_STRING) {
      char* text = nullptr;
      plist_get_string_val(node, &text);
      if (text != nullptr)
        value = std::string(text);
      free(text);
    }
  }
  if (root != nullptr)
    plist_free(root);
  return value;
}

bool CopyDir(int source, const fs::path& destination) {
  // The destination must not exist yet; even an existing link or empty folder makes this fail.
  // After a later failure the partial copy stays for the caller to deal with.
  if (mkdir(destination.c_str(), 0700) != 0)
    return false;
  base::ScopedFD to(open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return to.is_valid() && fchmod(to.get(), 0700) == 0 && CopyContents(source, to.get(), 0);
}

bool ChangeBundleOwner(int bundle,
                       const fs::path& display_path,
                       uid_t owner,
                       gid_t group,
                       fs::path* failed) {
  *failed = display_path;
  EntryInfo info;
  if (!Describe(bundle, "", &info) || !S_ISDIR(info.mode))
    return false;
  // The first pass only checks, so an entry on another mount or a file with a second hard link is
  // found before an owner has changed. The second pass repeats the checks, since the tree may have
  // changed in between.
  OwnerChange change = {info.mount, owner, group, /*apply=*/false, failed};
  if (!ChangeEntries(bundle, display_path, change, 0))
    return false;
  change.apply = true;
  *failed = display_path;
  // The top folder changes first, then its contents. After success `failed` still holds the last
  // path visited, so it has meaning only when the result is false.
  return fchown(bundle, owner, group) == 0 && ChangeEntries(bundle, display_path, change, 0);
}

}  // namespace updater::privileged_helper
