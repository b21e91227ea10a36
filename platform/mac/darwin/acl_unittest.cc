/*
 * Tests the translation of POSIX ACLs into extended ones, and the UUIDs made for users and groups.
 * The ACL tests set real ACLs with libacl on files in a temporary directory and read them back
 * through the darwin calls, so that directory's file system must support POSIX ACLs. ReadEntries
 * does the whole walk, from fetching the ACL to freeing it, and returns plain copies to compare.
 */
#include "platform/mac/darwin/acl.h"
#include "platform/base/scoped_temp_dir.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace darwin {
namespace {

namespace fs = std::filesystem;

struct Entry {
  acl_tag_t tag;
  uuid_t who;
  acl_permset_mask_t mask;
};

// Answers an empty list when there is no ACL, and also when reading it fails.
std::vector<Entry> ReadEntries(const std::string& path) {
  std::vector<Entry> entries;
  acl_t acl = acl_get_link_np(path.c_str(), kAclTypeExtended);
  if (acl == nullptr) {
    return entries;
  }
  acl_entry_t entry;
  for (int result = acl_get_entry(acl, kAclFirstEntry, &entry); result == 0;
       result = acl_get_entry(acl, kAclNextEntry, &entry)) {
    Entry out;
    EXPECT_EQ(acl_get_tag_type(entry, &out.tag), 0);
    void* qualifier = acl_get_qualifier(entry);
    EXPECT_NE(qualifier, nullptr);
    // The UUID is copied out before the qualifier holding it is freed.
    out.who = *static_cast<uuid_t*>(qualifier);
    acl_free(qualifier);
    EXPECT_EQ(acl_get_permset_mask_np(entry, &out.mask), 0);
    entries.push_back(out);
  }
  // Running out of entries is reported as EINVAL. This is checked before acl_free, which could
  // change errno.
  EXPECT_EQ(errno, EINVAL);
  acl_free(acl);
  return entries;
}

class ExtendedAclTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    file_ = dir_ / "file";
    std::ofstream(file_) << "x";
    // Sets the mode explicitly so that it does not depend on the umask.
    chmod(file_.c_str(), 0644);
  }

  // Takes libacl's text form. The :: prefix is needed because the unqualified names mean the
  // darwin versions here.
  void SetAcl(const fs::path& path, const char* text, ::acl_type_t type = ACL_TYPE_ACCESS) {
    ::acl_t acl = ::acl_from_text(text);
    ASSERT_NE(acl, nullptr) << text;
    ASSERT_EQ(::acl_set_file(path.c_str(), type, acl), 0) << strerror(errno);
    ::acl_free(acl);
  }

  fs::path dir_;
  base::ScopedTempDir temp_dir_;
  fs::path file_;
};

TEST_F(ExtendedAclTest, PlainModeBitsAreNoExtendedAcl) {
  // Cleared first, so that the ENOENT seen below comes from this call and not from an earlier one.
  errno = 0;
  EXPECT_EQ(acl_get_link_np(file_.c_str(), kAclTypeExtended), nullptr);
  EXPECT_EQ(errno, ENOENT);
  fs::create_symlink(file_, dir_ / "link");
  // The target gets a named entry, so following the link by mistake would return an ACL instead of
  // null.
  SetAcl(file_, "u::rw-,u:4242:rwx,g::r--,m::r--,o::r--");
  errno = 0;
  EXPECT_EQ(acl_get_link_np((dir_ / "link").c_str(), kAclTypeExtended), nullptr)
      << "the link itself carries no ACL";
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(acl_get_link_np((dir_ / "absent").c_str(), kAclTypeExtended), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(ExtendedAclTest, NamedEntriesBecomeAllowEntriesWithTheirOwnRights) {
  // The mask would hide the user's write in POSIX terms; the entry still names it.
  SetAcl(file_, "u::rw-,u:4242:rwx,g::r--,g:77:r-x,m::r--,o::r--");
  const std::vector<Entry> entries = ReadEntries(file_);
  // Of the six entries set above, only those for user 4242 and group 77 are named.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].tag, kAclExtendedAllow);
  EXPECT_EQ(entries[0].who, UuidForUserId(4242));
  // rwx on a plain file brings the read, write and execute rights together, but not
  // kAclDeleteChild, which is for folders.
  EXPECT_EQ(entries[0].mask, kAclReadData | kAclReadAttributes | kAclReadExtAttributes |
                                 kAclReadSecurity | kAclWriteData | kAclAppendData |
                                 kAclWriteAttributes | kAclWriteExtAttributes | kAclExecute);
  uuid_t group;
  mbr_gid_to_uuid(77, group);
  EXPECT_EQ(entries[1].tag, kAclExtendedAllow);
  EXPECT_EQ(entries[1].who, group);
  EXPECT_EQ(entries[1].mask, kAclReadData | kAclReadAttributes | kAclReadExtAttributes |
                                 kAclReadSecurity | kAclExecute);
}

TEST_F(ExtendedAclTest, WriteOnAFolderAlsoDeletesChildren) {
  // The user has write only, and the mask r-x would remove even that in POSIX terms; the expected
  // rights still include it.
  SetAcl(dir_, "u::rwx,u:0:-w-,g::r-x,m::r-x,o::r-x");
  const std::vector<Entry> entries = ReadEntries(dir_);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].who, UuidForUserId(0));
  EXPECT_EQ(entries[0].mask, kAclWriteData | kAclAppendData | kAclDeleteChild |
                                 kAclWriteAttributes | kAclWriteExtAttributes);
}

TEST_F(ExtendedAclTest, EntriesAFolderOnlyPassesOnCountToo) {
  // Only the default ACL is set. The folder's access ACL holds nothing but its mode bits, so the
  // single entry found must come from the default one.
  SetAcl(dir_, "u::rwx,u:4242:rwx,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT);
  const std::vector<Entry> entries = ReadEntries(dir_);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].who, UuidForUserId(4242));
  EXPECT_NE(entries[0].mask & kAclWriteData, 0u);
  // The folder's new children inherit it as an access entry.
  std::ofstream(dir_ / "child") << "x";
  // The child is a plain file, so only its access ACL is read, and the inherited entry appears
  // once.
  EXPECT_EQ(ReadEntries(dir_ / "child").size(), 1u);
}

TEST(MembershipTest, UuidsOfUsersAndGroupsDiffer) {
  uuid_t root;
  ASSERT_EQ(mbr_uid_to_uuid(0, root), 0);
  // The last four bytes hold the user id, which is 0 for root; the twelve before them are a fixed
  // prefix.
  const uuid_t kRoot = {0xFF, 0xFF, 0xEE, 0xEE, 0xDD, 0xDD, 0xCC, 0xCC,
                        0xBB, 0xBB, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(root, kRoot);
  uuid_t wheel;
  ASSERT_EQ(mbr_gid_to_uuid(0, wheel), 0);
  // Both ids are 0, so the UUID must also depend on whether it names a user or a group.
  EXPECT_NE(wheel, root);
  // The id is stored with its highest byte first: 0x01020304 puts 0x01 in byte 12 and 0x04 in byte
  // 15.
  EXPECT_EQ(UuidForUserId(0x01020304)[12], 0x01);
  EXPECT_EQ(UuidForUserId(0x01020304)[15], 0x04);
  uuid_t unknown;
  // This relies on the machine having no account with that id.
  EXPECT_EQ(mbr_uid_to_uuid(3999999999u, unknown), ENOENT);
}

}  // namespace
}  // namespace darwin
