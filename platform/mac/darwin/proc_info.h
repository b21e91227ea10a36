// Process information in the shape of Darwin's proc_pidinfo, answered from Linux's /proc.
#ifndef PLATFORM_MAC_DARWIN_PROC_INFO_H_
#define PLATFORM_MAC_DARWIN_PROC_INFO_H_

#include <cstdint>

namespace darwin {

inline constexpr int PROC_PIDVNODEPATHINFO = 9;

// Vnode types as Darwin numbers them.
inline constexpr uint32_t kVnodeNone = 0;
inline constexpr uint32_t kVnodeRegular = 1;
inline constexpr uint32_t kVnodeDirectory = 2;

struct vnode_info {
  uint32_t vi_type;
};

struct vnode_info_path {
  vnode_info vip_vi;
  char vip_path[1024];
};

// pvi_rdir is empty (type kVnodeNone) unless the process runs under a root other than the real one.
struct proc_vnodepathinfo {
  vnode_info_path pvi_cdir;
  vnode_info_path pvi_rdir;
};

// Fills `buffer` for `flavor` (only PROC_PIDVNODEPATHINFO) of process `pid`. Answers the number of
// bytes written, or 0 with errno set. The real root is that of process 1 of the PID namespace.
int proc_pidinfo(int pid, int flavor, uint64_t arg, void* buffer, int buffersize);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_PROC_INFO_H_
