// Directory-service identities of users and groups as UUIDs, in the shape of Darwin's membership
// API.
#ifndef PLATFORM_MAC_DARWIN_MEMBERSHIP_H_
#define PLATFORM_MAC_DARWIN_MEMBERSHIP_H_

#include <sys/types.h>

#include <array>

namespace darwin {

using uuid_t = std::array<unsigned char, 16>;

// The UUID of a user known to the password database: FFFFEEEE-DDDD-CCCC-BBBB-AAAA followed by the
// user id in eight hex digits. Answers 0, or an errno value (ENOENT for an unknown user).
int mbr_uid_to_uuid(uid_t uid, uuid_t& uu);

// The UUID form of a user id, with no lookup.
uuid_t UuidForUserId(uid_t uid);

// The UUID of a group id: ABCDEFAB-CDEF-ABCD-EFAB-CDEF followed by the group id in eight hex
// digits. User and group UUIDs never coincide. Always answers 0.
int mbr_gid_to_uuid(gid_t gid, uuid_t& uu);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_MEMBERSHIP_H_
