// Darwin's extended ACLs, read from the file's POSIX access ACL and, for a folder, its default ACL
// (the entries its children inherit, which Darwin keeps in the folder's one ACL): each named-user
// and named-group entry becomes an allow entry whose qualifier is that user's or group's UUID. An
// entry keeps the rights it names (the POSIX mask is not applied), as extended ACL entries have no
// mask.
#ifndef PLATFORM_MAC_DARWIN_ACL_H_
#define PLATFORM_MAC_DARWIN_ACL_H_

#include <cstdint>

#include "platform/mac/darwin/membership.h"

namespace darwin {

struct ExtendedAcl;
struct ExtendedAclEntry;
using acl_t = ExtendedAcl*;
using acl_entry_t = ExtendedAclEntry*;
using acl_permset_mask_t = uint64_t;

enum acl_type_t { kAclTypeExtended = 0x00000100 };
enum acl_tag_t { kAclUndefinedTag = 0, kAclExtendedAllow = 1, kAclExtendedDeny = 2 };

inline constexpr int kAclFirstEntry = 0;
inline constexpr int kAclNextEntry = -1;

// Rights of an entry, with Darwin's bit values.
inline constexpr acl_permset_mask_t kAclReadData = 1 << 1;   // also list directory
inline constexpr acl_permset_mask_t kAclWriteData = 1 << 2;  // also add file
inline constexpr acl_permset_mask_t kAclExecute = 1 << 3;    // also search
inline constexpr acl_permset_mask_t kAclDelete = 1 << 4;
inline constexpr acl_permset_mask_t kAclAppendData = 1 << 5;  // also add subdirectory
inline constexpr acl_permset_mask_t kAclDeleteChild = 1 << 6;
inline constexpr acl_permset_mask_t kAclReadAttributes = 1 << 7;
inline constexpr acl_permset_mask_t kAclWriteAttributes = 1 << 8;
inline constexpr acl_permset_mask_t kAclReadExtAttributes = 1 << 9;
inline constexpr acl_permset_mask_t kAclWriteExtAttributes = 1 << 10;
inline constexpr acl_permset_mask_t kAclReadSecurity = 1 << 11;
inline constexpr acl_permset_mask_t kAclWriteSecurity = 1 << 12;
inline constexpr acl_permset_mask_t kAclChangeOwner = 1 << 13;

// The extended ACL of `path`, not following a final symbolic link. Null with errno ENOENT when the
// file has none, null with another errno on failure. Free with acl_free.
acl_t acl_get_link_np(const char* path, acl_type_t type);

// Sets *entry to the first entry (kAclFirstEntry) or the one after the last answered
// (kAclNextEntry). Answers 0, or -1 with errno EINVAL when there is no such entry.
int acl_get_entry(acl_t acl, int entry_id, acl_entry_t* entry);
int acl_get_tag_type(acl_entry_t entry, acl_tag_t* tag);
// The entry's qualifier, a newly allocated uuid_t to free with acl_free; null with errno on
// failure.
void* acl_get_qualifier(acl_entry_t entry);
int acl_get_permset_mask_np(acl_entry_t entry, acl_permset_mask_t* mask);
int acl_free(void* object);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_ACL_H_
