/*
 * Presents Linux POSIX ACLs through Darwin's extended-ACL calls. acl_get_link_np reads the file's
 * ACLs with libacl, translates the named entries into an ExtendedAcl and registers it as live; the
 * accessors then work on that copy without going back to the file. Calls with a leading :: go to
 * libacl, the others to this namespace. acl_free takes both ACLs and qualifiers and uses the
 * register to tell them apart.
 */
#include "platform/mac/darwin/acl.h"

#include <errno.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <vector>

// libacl's header defines macros that would collide with the names above; it comes last.
#include <acl/libacl.h>
#include <sys/acl.h>

namespace darwin {

// Entries are stored inside their ACL's vector, and acl_entry_t points there, so an entry must not
// be used after its ACL is freed.
struct ExtendedAclEntry {
  acl_tag_t tag;
  uuid_t qualifier;
  acl_permset_mask_t mask;
};

struct ExtendedAcl {
  std::vector<ExtendedAclEntry> entries;
  size_t next = 0;
};

namespace {

// Whole ACLs handed out and not yet freed; anything else given to acl_free is a qualifier.
std::set<const void*>& LiveAcls() {
  static std::set<const void*> live;
  return live;
}

// Rights that no POSIX bit stands for here, such as kAclDelete or kAclChangeOwner, are never set.
acl_permset_mask_t MapPermissions(::acl_permset_t permset, bool directory) {
  acl_permset_mask_t mask = 0;
  if (::acl_get_perm(permset, ACL_READ) == 1) {
    mask |= kAclReadData | kAclReadAttributes | kAclReadExtAttributes | kAclReadSecurity;
  }
  if (::acl_get_perm(permset, ACL_WRITE) == 1) {
    mask |= kAclWriteData | kAclAppendData | kAclWriteAttributes | kAclWriteExtAttributes;
    // POSIX write permission on a folder covers removing what is in it, which Darwin names as a
    // separate right.
    if (directory) {
      mask |= kAclDeleteChild;
    }
  }
  if (::acl_get_perm(permset, ACL_EXECUTE) == 1) {
    mask |= kAclExecute;
  }
  return mask;
}

// Reads the named entries of `posix`; false with errno set on failure.
bool CollectEntries(::acl_t posix, bool directory, std::vector<ExtendedAclEntry>* out) {
  ::acl_entry_t entry;
  for (int result = ::acl_get_entry(posix, ACL_FIRST_ENTRY, &entry); result == 1;
       result = ::acl_get_entry(posix, ACL_NEXT_ENTRY, &entry)) {
    ::acl_tag_t tag;
    if (::acl_get_tag_type(entry, &tag) != 0) {
      return false;
    }
    // The owner, owning group, mask and other entries restate the file's mode and are no extended
    // entries.
    if (tag != ACL_USER && tag != ACL_GROUP) {
      continue;
    }
    void* qualifier = ::acl_get_qualifier(entry);
    ::acl_permset_t permset;
    if (qualifier == nullptr || ::acl_get_permset(entry, &permset) != 0) {
      ::acl_free(qualifier);
      return false;
    }
    ExtendedAclEntry mapped{kAclExtendedAllow, {}, MapPermissions(permset, directory)};
    if (tag == ACL_USER) {
      mapped.qualifier = UuidForUserId(*static_cast<uid_t*>(qualifier));
    } else {
      mbr_gid_to_uuid(*static_cast<gid_t*>(qualifier), mapped.qualifier);
    }
    ::acl_free(qualifier);
    out->push_back(mapped);
  }
  return true;
}

}  // namespace

acl_t acl_get_link_np(const char* path, acl_type_t type) {
  if (path == nullptr || type != kAclTypeExtended) {
    errno = EINVAL;
    return nullptr;
  }
  struct stat info;
  if (lstat(path, &info) != 0) {
    return nullptr;
  }
  // libacl's acl_get_file follows links and would answer for the target, so a link is answered
  // here.
  if (S_ISLNK(info.st_mode)) {
    errno = ENOENT;
    return nullptr;
  }
  auto acl = std::make_unique<ExtendedAcl>();
  const bool directory = S_ISDIR(info.st_mode);
  // Entries that only children inherit count too: on Darwin they are part of the folder's ACL.
  for (::acl_type_t posix_type : {ACL_TYPE_ACCESS, ACL_TYPE_DEFAULT}) {
    // Only folders have a default ACL.
    if (posix_type == ACL_TYPE_DEFAULT && !directory) {
      break;
    }
    ::acl_t posix = ::acl_get_file(path, posix_type);
    if (posix == nullptr) {
      // A file system without ACL support is reported like a file that has no ACL.
      if (errno == ENOTSUP) {
        errno = ENOENT;
      }
      return nullptr;
    }
    const bool ok = CollectEntries(posix, directory, &acl->entries);
    // Freeing may change errno, so the value from the failed call is kept for the caller.
    const int saved_errno = errno;
    ::acl_free(posix);
    if (!ok) {
      errno = saved_errno;
      return nullptr;
    }
  }
  // A file with plain mode bits still yields a POSIX ACL, but none of its entries is named.
  if (acl->entries.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  // Registered while the unique_ptr still owns it, so the ACL is not leaked if the insertion
  // throws.
  LiveAcls().insert(acl.get());
  return acl.release();
}

int acl_get_entry(acl_t acl, int entry_id, acl_entry_t* entry) {
  if (acl == nullptr || entry == nullptr ||
      (entry_id != kAclFirstEntry && entry_id != kAclNextEntry)) {
    errno = EINVAL;
    return -1;
  }
  // Asking for the first entry rewinds the cursor. On a new ACL the cursor is already 0, so
  // kAclNextEntry starts there too.
  if (entry_id == kAclFirstEntry) {
    acl->next = 0;
  }
  // The cursor stays put at the end, so further kAclNextEntry calls keep failing until a rewind.
  if (acl->next >= acl->entries.size()) {
    errno = EINVAL;
    return -1;
  }
  *entry = &acl->entries[acl->next++];
  return 0;
}

int acl_get_tag_type(acl_entry_t entry, acl_tag_t* tag) {
  if (entry == nullptr || tag == nullptr) {
    errno = EINVAL;
    return -1;
  }
  *tag = entry->tag;
  return 0;
}

void* acl_get_qualifier(acl_entry_t entry) {
  if (entry == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  // The caller gets a copy of its own, which stays valid after the ACL is freed.
  return new uuid_t(entry->qualifier);
}

int acl_get_permset_mask_np(acl_entry_t entry, acl_permset_mask_t* mask) {
  if (entry == nullptr || mask == nullptr) {
    errno = EINVAL;
    return -1;
  }
  *mask = entry->mask;
  return 0;
}

int acl_free(void* object) {
  if (object == nullptr) {
    return 0;
  }
  // The pointer's type is lost, so the register decides which delete applies. Erasing the address
  // matters too: a later qualifier allocated there would otherwise be deleted as an ACL.
  if (LiveAcls().erase(object) == 1) {
    delete static_cast<ExtendedAcl*>(object);
  } else {
    delete static_cast<uuid_t*>(object);
  }
  return 0;
}

}  // namespace darwin
