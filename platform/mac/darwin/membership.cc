/*
 * Composes 16-byte UUIDs from a fixed 12-byte prefix, one for users and another for groups, and
 * the numeric id. Only mbr_uid_to_uuid consults the password database before composing.
 */
#include "platform/mac/darwin/membership.h"

#include <errno.h>
#include <pwd.h>

#include <cstdint>

#include <vector>

namespace darwin {
namespace {

void Compose(const unsigned char (&prefix)[12], uint32_t id, uuid_t& uu) {
  for (int i = 0; i < 12; ++i) {
    uu[i] = prefix[i];
  }
  // The id is stored with its most significant byte first, so user id 501 (0x1F5) ends the UUID in
  // 00 00 01 F5.
  uu[12] = static_cast<unsigned char>(id >> 24);
  uu[13] = static_cast<unsigned char>(id >> 16);
  uu[14] = static_cast<unsigned char>(id >> 8);
  uu[15] = static_cast<unsigned char>(id);
}

}  // namespace

int mbr_uid_to_uuid(uid_t uid, uuid_t& uu) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  const int result = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
  if (result != 0) {
    return result;
  }
  // getpwuid_r reports an unknown user as success with a null result, so this case is separate
  // from a failed lookup. Both leave `uu` untouched.
  if (found == nullptr) {
    return ENOENT;
  }
  uu = UuidForUserId(uid);
  return 0;
}

uuid_t UuidForUserId(uid_t uid) {
  static constexpr unsigned char kUserPrefix[12] = {0xFF, 0xFF, 0xEE, 0xEE, 0xDD, 0xDD,
                                                    0xCC, 0xCC, 0xBB, 0xBB, 0xAA, 0xAA};
  uuid_t uu;
  Compose(kUserPrefix, uid, uu);
  return uu;
}

int mbr_gid_to_uuid(gid_t gid, uuid_t& uu) {
  static constexpr unsigned char kGroupPrefix[12] = {0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF,
                                                     0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF};
  Compose(kGroupPrefix, gid, uu);
  return 0;
}

}  // namespace darwin
