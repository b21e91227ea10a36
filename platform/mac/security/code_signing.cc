/*
 * Checks code on disk or behind a running process against its detached signature. The public
 * functions test their arguments and build heap objects that the caller owns, while the validity
 * checks all lead to Validate, which reads the signature, recovers the signed manifest, rebuilds
 * it from the disk and compares the two. Nested bundles lead back into Validate through
 * ValidateNested, and only a given requirement makes CollectChain look at who signed. Running code
 * takes the same path through its executable, with liveness and file identity tested around it
 * when a pidfd is held.
 */
#include "platform/mac/security/code_signing.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/regular_file.h"
#include "platform/mac/security/code_manifest.h"
#include "platform/mac/security/requirement.h"
#include "platform/mac/security/trust_anchors.h"

namespace security {
namespace {

// The ids start at 1 because CFGetTypeID answers 0 for a null object, so null never matches a real
// type.
constexpr CFTypeID kStaticCodeTypeId = 1;
constexpr CFTypeID kCodeTypeId = 2;
constexpr CFTypeID kRequirementTypeId = 3;
// SecStaticCodeCheckValidity refuses any bit outside this mask, so a caller learns that a check it
// asked for is not known here instead of having it silently skipped.
constexpr SecCSFlags kKnownValidityFlags =
    kSecCSCheckAllArchitectures | kSecCSCheckNestedCode | kSecCSStrictValidate;
// The outermost code is depth 0 and a bundle found at depth 8 is refused, so at most eight levels
// can lie below the outermost one.
constexpr int kMaxNesting = 8;
// 1 MiB. The limit bounds the read and also keeps the size within the int that BIO_new_mem_buf
// takes.
constexpr size_t kMaxSignatureSize = 1 << 20;

// Reduces a certificate to what a requirement can ask about: subject fields keyed by OpenSSL short
// name, such as "OU", and the dotted numbers of its extensions. Extension values are not read,
// only their presence counts.
CertificateFacts FactsOf(X509* certificate) {
  CertificateFacts facts;
  const X509_NAME* subject = X509_get_subject_name(certificate);
  for (int i = 0; subject != nullptr && i < X509_NAME_entry_count(subject); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, i);
    const char* name = OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    // A negative length means the value could not be converted to UTF-8. That field is left out,
    // and a requirement naming it then finds nothing from this entry.
    if (name != nullptr && length >= 0) {
      facts.subject.emplace(name, std::string(reinterpret_cast<char*>(utf8), length));
    }
    OPENSSL_free(utf8);
  }
  for (int i = 0; i < X509_get_ext_count(certificate); ++i) {
    char oid[128];
    // The last argument, 1, asks for the numeric form even when OpenSSL has a name for the
    // extension, so the text can match a requirement's field.1.2.840... spelling.
    const int length =
        OBJ_obj2txt(oid, sizeof(oid), X509_EXTENSION_get_object(X509_get_ext(certificate, i)), 1);
    // OBJ_obj2txt returns the length the full text needs, which may exceed the buffer. A result of
    // 128 or more means the text was cut, and a cut OID must not be recorded as if it were a
    // different, shorter one.
    if (length > 0 && length < static_cast<int>(sizeof(oid))) {
      facts.extension_oids.insert(oid);
    }
  }
  return facts;
}

// The signer's chain as far as it can be built from the signature's certificates, and whether it
// ends at a trusted root.
void CollectChain(CMS_ContentInfo* cms, X509* signer, SigningFacts* facts) {
  X509_STORE* store = LoadTrustedAnchors();
  // Certificates carried in the signature serve only to build the path. They are passed as
  // untrusted, so a root shipped inside the signature does not become an anchor.
  STACK_OF(X509)* untrusted = CMS_get1_certs(cms);
  X509_STORE_CTX* context = X509_STORE_CTX_new();
  STACK_OF(X509)* chain = nullptr;
  if (store != nullptr && context != nullptr &&
      X509_STORE_CTX_init(context, store, signer, untrusted) == 1) {
    facts->anchored = X509_verify_cert(context) == 1;
    // Taken even when verification failed, since OpenSSL keeps the part it managed to build. The
    // order is leaf first, so index 0 is the signer and index 1 its issuer, which is what
    // "certificate leaf" and "certificate 1" rely on.
    chain = X509_STORE_CTX_get1_chain(context);
  }
  if (chain != nullptr && sk_X509_num(chain) > 0) {
    for (int i = 0; i < sk_X509_num(chain); ++i) {
      facts->chain.push_back(FactsOf(sk_X509_value(chain, i)));
    }
  } else {
    // With no chain at all the signer is still recorded, so the leaf can be examined, but it must
    // not count as anchored.
    facts->anchored = false;
    facts->chain.push_back(FactsOf(signer));
  }
  // The chain holds its own references, so it may go before or after the context. The context only
  // borrows the store and the untrusted stack and is freed ahead of them. Each of these calls
  // accepts null.
  sk_X509_pop_free(chain, X509_free);
  X509_STORE_CTX_free(context);
  sk_X509_pop_free(untrusted, X509_free);
  X509_STORE_free(store);
  ERR_clear_error();
}

bool IsNestedBundleName(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".app" || extension == ".bundle" || extension == ".framework" ||
         extension == ".xpc" || extension == ".appex";
}

OSStatus Validate(const SecStaticCode& code,
                  SecCSFlags flags,
                  const Requirement* requirement,
                  int depth);

// Finds bundles by folder name anywhere below this one and validates each in turn. The first bad
// one ends the walk, and whatever its own failure was, the caller sees errSecCSBadNestedCode.
OSStatus ValidateNested(const SecStaticCode& code, SecCSFlags flags, int depth) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::recursive_directory_iterator it(code.path(), fs::directory_options::none, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // symlink_status does not follow links, so a link to a bundle is not validated as nested code.
    if (it->symlink_status(error).type() != fs::file_type::directory ||
        !IsNestedBundleName(it->path())) {
      continue;
    }
    // The nested bundle's inside is left to its own Validate call, which walks it one level
    // deeper. Without this line its inner bundles would be visited twice and counted at the wrong
    // depth.
    it.disable_recursion_pending();
    // The flags go down unchanged, so the nested check recurses, but the requirement does not:
    // nested code needs an intact signature, not the same signer or identifier as the outer
    // bundle.
    if (depth >= kMaxNesting || Validate(SecStaticCode(it->path().string(), true), flags, nullptr,
                                         depth + 1) != errSecSuccess) {
      return errSecCSBadNestedCode;
    }
  }
  return error ? errSecCSBadResource : errSecSuccess;
}

OSStatus Validate(const SecStaticCode& code,
                  SecCSFlags flags,
                  const Requirement* requirement,
                  int depth) {
  const std::optional<std::string> signature =
      base::ReadRegularFile(SignaturePathFor(code.path(), code.is_bundle()),
                            {.no_follow = true, .max_size = kMaxSignatureSize});
  // errno must still be that of the failed read here, so no call may be put in between. Only an
  // absent file counts as unsigned; a link, an oversized file or another read failure is a bad
  // format.
  if (!signature)
    return errno == ENOENT ? errSecCSUnsigned : errSecCSBadObjectFormat;
  BIO* in = BIO_new_mem_buf(signature->data(), static_cast<int>(signature->size()));
  CMS_ContentInfo* cms = in != nullptr ? d2i_CMS_bio(in, nullptr) : nullptr;
  BIO_free(in);
  BIO* content = BIO_new(BIO_s_mem());
  OSStatus status = errSecSuccess;
  STACK_OF(X509)* signers = nullptr;
  // CMS_NO_SIGNER_CERT_VERIFY limits this step to the signature's mathematics; whether the signer
  // is trusted is decided in CollectChain. The signed content lands in `content`. Exactly one
  // signer is demanded because the requirement is later judged against signer 0 alone.
  if (cms == nullptr || content == nullptr ||
      CMS_verify(cms, nullptr, nullptr, nullptr, content, CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) !=
          1 ||
      (signers = CMS_get0_signers(cms)) == nullptr || sk_X509_num(signers) != 1) {
    status = errSecCSSignatureFailed;
  }
  std::optional<std::string> identifier;
  std::string manifest;
  if (status == errSecSuccess) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(content, &data);
    manifest.assign(data, static_cast<size_t>(length));
    identifier = ManifestIdentifier(manifest);
    if (!identifier) {
      status = errSecCSSignatureFailed;
    }
  }
  if (status == errSecSuccess) {
    // The identifier comes from the signed manifest and is fed back in, so a difference between
    // the two texts can only come from the files, not from the name.
    const std::optional<std::string> current =
        BuildCodeManifest(code.path(), code.is_bundle(), *identifier, nullptr);
    // Comparing the whole text catches changed, added and removed files alike. The same mismatch
    // is reported as a bad resource for a bundle and as a failed signature for a single file.
    if (!current || *current != manifest) {
      status = code.is_bundle() ? errSecCSBadResource : errSecCSSignatureFailed;
    }
  }
  if (status == errSecSuccess && code.is_bundle() && (flags & kSecCSCheckNestedCode) != 0) {
    status = ValidateNested(code, flags, depth);
  }
  // Runs last, so errSecCSReqFailed implies that the signature and sealed contents were already
  // found intact. With a null requirement the signer's chain is never looked at.
  if (status == errSecSuccess && requirement != nullptr) {
    SigningFacts facts;
    facts.identifier = *identifier;
    CollectChain(cms, sk_X509_value(signers, 0), &facts);
    if (!requirement->IsSatisfiedBy(facts)) {
      status = errSecCSReqFailed;
    }
  }
  // Frees only the stack. The certificates in it belong to `cms`, which must therefore outlive
  // CollectChain's use of the signer.
  sk_X509_free(signers);
  BIO_free(content);
  CMS_ContentInfo_free(cms);
  ERR_clear_error();
  return status;
}

}  // namespace

CFTypeID SecStaticCode::TypeId() const {
  return kStaticCodeTypeId;
}

SecCode::SecCode(pid_t pid, base::ScopedFD pidfd, std::string path, dev_t device, ino_t inode)
    : SecStaticCode(std::move(path), false),
      pid_(pid),
      pidfd_(std::move(pidfd)),
      device_(device),
      inode_(inode) {}

CFTypeID SecCode::TypeId() const {
  return kCodeTypeId;
}

SecRequirement::SecRequirement(std::unique_ptr<Requirement> requirement)
    : requirement_(std::move(requirement)) {}
SecRequirement::~SecRequirement() = default;

CFTypeID SecRequirement::TypeId() const {
  return kRequirementTypeId;
}

CFTypeID SecStaticCodeGetTypeID() {
  return kStaticCodeTypeId;
}

CFTypeID SecCodeGetTypeID() {
  return kCodeTypeId;
}

CFTypeID SecRequirementGetTypeID() {
  return kRequirementTypeId;
}

CFTypeID CFGetTypeID(const SecObject* object) {
  return object != nullptr ? object->TypeId() : 0;
}

// There is no reference count: one release destroys the object, whatever else still points to it.
// Null is accepted, as delete ignores it.
void CFRelease(const SecObject* object) {
  delete object;
}

OSStatus SecStaticCodeCreateWithPath(const std::string& path,
                                     SecCSFlags flags,
                                     SecStaticCodeRef* code) {
  if (code == nullptr || path.empty()) {
    return errSecParam;
  }
  if (flags != kSecCSDefaultFlags) {
    return errSecCSInvalidFlags;
  }
  struct stat info;
  // stat follows links, so a link to a folder yields a bundle object that keeps the link's path.
  // The signature is not looked at until a validity check.
  if (stat(path.c_str(), &info) != 0) {
    return errSecCSStaticCodeNotFound;
  }
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
    return errSecCSBadObjectFormat;
  }
  *code = new SecStaticCode(path, S_ISDIR(info.st_mode));
  return errSecSuccess;
}

OSStatus SecCodeCreateWithPid(pid_t pid, SecCSFlags flags, SecCodeRef* code) {
  if (code == nullptr || pid <= 0) {
    return errSecParam;
  }
  if (flags != kSecCSDefaultFlags) {
    return errSecCSInvalidFlags;
  }
  std::error_code error;
  const std::filesystem::path executable =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  if (error) {
    return errSecCSNoSuchCode;
  }
  *code = new SecCode(pid, executable.string());
  return errSecSuccess;
}

OSStatus SecCodeCopySelf(SecCSFlags flags, SecCodeRef* code) {
  return SecCodeCreateWithPid(getpid(), flags, code);
}

OSStatus SecCodeCopyGuestWithAuditToken(const audit_token_t& token,
                                        SecCSFlags flags,
                                        SecCodeRef* code) {
  if (code == nullptr || token.pid <= 0) {
    return errSecParam;
  }
  if (flags != kSecCSDefaultFlags) {
    return errSecCSInvalidFlags;
  }
  if (!token.pidfd.is_valid()) {
    return errSecCSNoSuchCode;
  }
  const std::string exe = "/proc/" + std::to_string(token.pid) + "/exe";
  struct stat running;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink(exe, error);
  // stat on the /proc link reaches the file actually being executed, even if its path now names
  // something else. That device and inode are what SecCodeCheckValidity later compares with the
  // path.
  if (error || stat(exe.c_str(), &running) != 0) {
    return errSecCSNoSuchCode;
  }
  // Alive after the look, so the pid still named the token's process while it was read.
  if (!base::IsPidfdProcessAlive(token.pidfd.get())) {
    return errSecCSNoSuchCode;
  }
  // The object gets its own descriptor, so it stays usable after the token is gone, and
  // close-on-exec keeps it out of programs started later.
  base::ScopedFD pidfd(fcntl(token.pidfd.get(), F_DUPFD_CLOEXEC, 0));
  if (!pidfd.is_valid()) {
    return errSecCSNoSuchCode;
  }
  *code =
      new SecCode(token.pid, std::move(pidfd), executable.string(), running.st_dev, running.st_ino);
  return errSecSuccess;
}

OSStatus SecRequirementCreateWithString(const std::string& text,
                                        SecCSFlags flags,
                                        SecRequirementRef* requirement) {
  if (requirement == nullptr) {
    return errSecParam;
  }
  if (flags != kSecCSDefaultFlags) {
    return errSecCSInvalidFlags;
  }
  std::unique_ptr<Requirement> parsed = Requirement::Parse(text, nullptr);
  if (!parsed) {
    return errSecCSReqInvalid;
  }
  *requirement = new SecRequirement(std::move(parsed));
  return errSecSuccess;
}

OSStatus SecStaticCodeCheckValidity(SecStaticCodeRef code,
                                    SecCSFlags flags,
                                    SecRequirementRef requirement) {
  if (code == nullptr) {
    return errSecCSInvalidObjectRef;
  }
  if ((flags & ~kKnownValidityFlags) != 0) {
    return errSecCSInvalidFlags;
  }
  return Validate(*code, flags, requirement != nullptr ? &requirement->requirement() : nullptr, 0);
}

OSStatus SecStaticCodeCheckValidityWithErrors(SecStaticCodeRef code,
                                              SecCSFlags flags,
                                              SecRequirementRef requirement,
                                              std::string* errors) {
  const OSStatus status = SecStaticCodeCheckValidity(code, flags, requirement);
  // *errors is left untouched on success, so a caller should judge by the status and not by the
  // text.
  if (status != errSecSuccess && errors != nullptr) {
    const char* what = "code signature invalid";
    switch (status) {
      case errSecCSUnsigned:
        what = "code object is not signed at all";
        break;
      case errSecCSSignatureFailed:
        what = "invalid signature (code or signature have been modified)";
        break;
      case errSecCSBadResource:
        what = "a sealed resource is missing or invalid";
        break;
      case errSecCSReqFailed:
        what = "code failed to satisfy specified code requirement(s)";
        break;
      case errSecCSBadNestedCode:
        what = "nested code is modified or invalid";
        break;
    }
    *errors = std::string(what) + " (" + std::to_string(status) + ")";
  }
  return status;
}

OSStatus SecCodeCheckValidity(SecCodeRef code, SecCSFlags flags, SecRequirementRef requirement) {
  if (code == nullptr) {
    return errSecCSInvalidObjectRef;
  }
  if (flags != kSecCSDefaultFlags) {
    return errSecCSInvalidFlags;
  }
  if (access(("/proc/" + std::to_string(code->pid())).c_str(), F_OK) != 0) {
    return errSecCSNoSuchCode;
  }
  // Objects from SecCodeCreateWithPid carry no pidfd, device or inode, so only the file at the
  // recorded path can be validated.
  if (code->pidfd() < 0) {
    return Validate(*code, kSecCSDefaultFlags,
                    requirement != nullptr ? &requirement->requirement() : nullptr, 0);
  }
  // A guest from an audit token: the file validated must be the one the process runs, before and
  // after, and the process must still be the one that connected.
  auto still_the_same = [code] {
    // A file swapped in by rename has another inode and fails here. A rewrite in place keeps the
    // inode and is left to the digest comparison in Validate.
    struct stat info;
    return base::IsPidfdProcessAlive(code->pidfd()) && stat(code->path().c_str(), &info) == 0 &&
           info.st_dev == code->device() && info.st_ino == code->inode();
  };
  if (!still_the_same()) {
    return errSecCSNoSuchCode;
  }
  const OSStatus status = Validate(
      *code, kSecCSDefaultFlags, requirement != nullptr ? &requirement->requirement() : nullptr, 0);
  // Repeated because the file or process may change while Validate reads. A failure from Validate
  // is kept as it is, being the more precise answer.
  if (status == errSecSuccess && !still_the_same()) {
    return errSecCSNoSuchCode;
  }
  return status;
}

}  // namespace security
