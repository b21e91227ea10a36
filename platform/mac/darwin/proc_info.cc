#include "platform/mac/darwin/proc_info.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace darwin {
namespace {

// Whether some mount is seen at "/". Mounts the process cannot reach from its root are left out of
// its mount table, so under a root that is a plain folder no mount is seen at "/".
bool ReadRootIsAMountPoint(const std::string& mountinfo, bool* root_is_mount) {
  std::ifstream table(mountinfo);
  if (!table) {
    return false;
  }
  *root_is_mount = false;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mount_point;
    if (fields >> id >> parent >> device >> root >> mount_point && mount_point == "/") {
      *root_is_mount = true;
    }
  }
  return true;
}

void FillPath(const std::string& link, vnode_info_path* out) {
  ssize_t length = readlink(link.c_str(), out->vip_path, sizeof(out->vip_path) - 1);
  out->vip_path[length > 0 ? length : 0] = '\0';
}

}  // namespace

int proc_pidinfo(int pid, int flavor, uint64_t arg, void* buffer, int buffersize) {
  if (flavor != PROC_PIDVNODEPATHINFO || buffer == nullptr ||
      buffersize < static_cast<int>(sizeof(proc_vnodepathinfo))) {
    errno = EINVAL;
    return 0;
  }
  const std::string base = "/proc/" + std::to_string(pid);
  struct stat own_root, real_root, cwd;
  bool root_is_mount = false;
  if (stat((base + "/root/").c_str(), &own_root) != 0 ||
      stat((base + "/cwd/").c_str(), &cwd) != 0 ||
      !ReadRootIsAMountPoint(base + "/mountinfo", &root_is_mount)) {
    return 0;
  }
  // Process 1's root is the real one; it may be out of reach (another user's or a foreign init).
  const bool differs_from_init =
      stat("/proc/1/root/", &real_root) == 0 &&
      (own_root.st_dev != real_root.st_dev || own_root.st_ino != real_root.st_ino);
  auto* info = static_cast<proc_vnodepathinfo*>(buffer);
  std::memset(info, 0, sizeof(*info));
  info->pvi_cdir.vip_vi.vi_type = kVnodeDirectory;
  FillPath(base + "/cwd", &info->pvi_cdir);
  if (!root_is_mount || differs_from_init) {
    info->pvi_rdir.vip_vi.vi_type = kVnodeDirectory;
    FillPath(base + "/root", &info->pvi_rdir);
  }
  return static_cast<int>(sizeof(proc_vnodepathinfo));
}

}  // namespace darwin
