// Code signing in the shape of the Security framework's static and running code objects. A
// signature is a detached CMS signed-data file (see code_manifest.h for where it lives) whose
// content is the code's manifest, signed with the leaf certificate and carrying its intermediate
// certificates. "anchor apple generic" holds when that chain leads to a root in the trusted anchors
// file.
#ifndef PLATFORM_MAC_SECURITY_CODE_SIGNING_H_
#define PLATFORM_MAC_SECURITY_CODE_SIGNING_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/peer_credentials.h"

namespace security {

using OSStatus = int32_t;
using SecCSFlags = uint32_t;
using CFTypeID = unsigned long;

inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecCSUnimplemented = -67072;
inline constexpr OSStatus errSecCSInvalidObjectRef = -67071;
inline constexpr OSStatus errSecCSInvalidFlags = -67070;
inline constexpr OSStatus errSecCSStaticCodeNotFound = -67068;
inline constexpr OSStatus errSecCSUnsigned = -67062;
inline constexpr OSStatus errSecCSSignatureFailed = -67061;
inline constexpr OSStatus errSecCSBadResource = -67054;
inline constexpr OSStatus errSecCSReqInvalid = -67052;
inline constexpr OSStatus errSecCSReqFailed = -67050;
inline constexpr OSStatus errSecCSBadObjectFormat = -67049;
inline constexpr OSStatus errSecCSNoSuchCode = -67065;
inline constexpr OSStatus errSecCSBadNestedCode = -67021;

inline constexpr SecCSFlags kSecCSDefaultFlags = 0;
inline constexpr SecCSFlags kSecCSCheckAllArchitectures = 1 << 0;
inline constexpr SecCSFlags kSecCSCheckNestedCode = 1 << 3;
inline constexpr SecCSFlags kSecCSStrictValidate = 1 << 4;

class SecObject {
 public:
  virtual ~SecObject() = default;
  virtual CFTypeID TypeId() const = 0;

 protected:
  SecObject() = default;
};

// Code on disk: a bundle folder or a single file.
class SecStaticCode : public SecObject {
 public:
  SecStaticCode(std::string path, bool is_bundle) : path_(std::move(path)), is_bundle_(is_bundle) {}
  CFTypeID TypeId() const override;
  const std::string& path() const { return path_; }
  bool is_bundle() const { return is_bundle_; }

 private:
  std::string path_;
  bool is_bundle_;
};

// Code of a running process, validated through the file the process runs.
class SecCode : public SecStaticCode {
 public:
  SecCode(pid_t pid, std::string path) : SecStaticCode(std::move(path), false), pid_(pid) {}
  // The code of the process `pidfd` refers to, whose executable was the file (device, inode) at
  // `path`. Validation holds only while that process lives and `path` is still that file.
  SecCode(pid_t pid, base::ScopedFD pidfd, std::string path, dev_t device, ino_t inode);
  CFTypeID TypeId() const override;
  pid_t pid() const { return pid_; }
  int pidfd() const { return pidfd_.get(); }
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

 private:
  pid_t pid_;
  base::ScopedFD pidfd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

class Requirement;
class SecRequirement : public SecObject {
 public:
  explicit SecRequirement(std::unique_ptr<Requirement> requirement);
  ~SecRequirement() override;
  CFTypeID TypeId() const override;
  const Requirement& requirement() const { return *requirement_; }

 private:
  std::unique_ptr<Requirement> requirement_;
};

using SecStaticCodeRef = SecStaticCode*;
using SecCodeRef = SecCode*;
using SecRequirementRef = SecRequirement*;

CFTypeID SecStaticCodeGetTypeID();
CFTypeID SecCodeGetTypeID();
CFTypeID SecRequirementGetTypeID();
CFTypeID CFGetTypeID(const SecObject* object);
void CFRelease(const SecObject* object);

// Owns one object and releases it.
struct SecObjectReleaser {
  void operator()(const SecObject* object) const { CFRelease(object); }
};
template <typename T>
using ScopedSecRef = std::unique_ptr<T, SecObjectReleaser>;

// A static code object for the file or bundle folder at `path`, which must exist. The caller
// releases *code.
OSStatus SecStaticCodeCreateWithPath(const std::string& path,
                                     SecCSFlags flags,
                                     SecStaticCodeRef* code);
// The running code of process `pid` (this stand-in's form of a guest lookup) and of this process.
OSStatus SecCodeCreateWithPid(pid_t pid, SecCSFlags flags, SecCodeRef* code);
OSStatus SecCodeCopySelf(SecCSFlags flags, SecCodeRef* code);

// The peer of a connection as the kernel recorded it (this stand-in's audit token).
using audit_token_t = base::PeerCredentials;
// The running code of the process `token` names, tied to that process by its pidfd rather than by
// its pid, so a process that ends and hands its pid to another cannot pass as it.
// errSecCSNoSuchCode when the token has no pidfd or its process has ended.
OSStatus SecCodeCopyGuestWithAuditToken(const audit_token_t& token,
                                        SecCSFlags flags,
                                        SecCodeRef* code);

OSStatus SecRequirementCreateWithString(const std::string& text,
                                        SecCSFlags flags,
                                        SecRequirementRef* requirement);

// Checks the signature, the sealed contents (and with kSecCSCheckNestedCode every nested bundle)
// and, when `requirement` is not null, the requirement. errSecSuccess when all hold.
OSStatus SecStaticCodeCheckValidity(SecStaticCodeRef code,
                                    SecCSFlags flags,
                                    SecRequirementRef requirement);
OSStatus SecCodeCheckValidity(SecCodeRef code, SecCSFlags flags, SecRequirementRef requirement);
// As SecStaticCodeCheckValidity; on failure *errors (when not null) gets a one-line description.
OSStatus SecStaticCodeCheckValidityWithErrors(SecStaticCodeRef code,
                                              SecCSFlags flags,
                                              SecRequirementRef requirement,
                                              std::string* errors);

}  // namespace security

#endif  // PLATFORM_MAC_SECURITY_CODE_SIGNING_H_
