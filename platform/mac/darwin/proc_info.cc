#include "platform/mac/darwin/proc_info.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace darwin {
namespace {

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
  if (stat((base + "/root/").c_str(), &own_root) != 0 || stat("/proc/1/root/", &real_root) != 0 ||
      stat((base + "/cwd/").c_str(), &cwd) != 0) {
    return 0;
  }
  auto* info = static_cast<proc_vnodepathinfo*>(buffer);
  std::memset(info, 0, sizeof(*info));
  info->pvi_cdir.vip_vi.vi_type = kVnodeDirectory;
  FillPath(base + "/cwd", &info->pvi_cdir);
  if (own_root.st_dev != real_root.st_dev || own_root.st_ino != real_root.st_ino) {
    info->pvi_rdir.vip_vi.vi_type = kVnodeDirectory;
    FillPath(base + "/root", &info->pvi_rdir);
  }
  return static_cast<int>(sizeof(proc_vnodepathinfo));
}

}  // namespace darwin
