/*
 * Exercises the signing checks on real files, signatures and processes. The fixture lays out an
 * unsigned bundle in a temporary folder and makes the test PKI's root the sole anchor; each test
 * then signs, spoils and checks. A table drives the cases where bundle and executable are compared
 * side by side, and separate tests cover identifiers, error text, nested bundles, bad arguments
 * and running processes. The anchors path is global state, set before each test and reset after
 * it.
 */
#include "platform/mac/security/code_signing.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/security/trust_anchors.h"
#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"

namespace security {
namespace {

namespace fs = std::filesystem;
using codesign_testing::SigningIdentity;
using codesign_testing::TestPki;

// kRequirement spells out this value and the identifier below as literals, so a change to either
// must be made there too.
constexpr char kTeam[] = "V3LM0RA7QX";
constexpr char kIdentifier[] = "com.Velmora.VelmoraUpdater";
constexpr char kRequirement[] =
    "anchor apple generic and certificate 1[field.1.2.840.113635.100.6.2.6] and "
    "certificate leaf[field.1.2.840.113635.100.6.1.13] and certificate leaf[subject.OU] = "
    "\"V3LM0RA7QX\" and identifier \"com.Velmora.VelmoraUpdater\"";
constexpr SecCSFlags kStrictFlags =
    kSecCSCheckAllArchitectures | kSecCSCheckNestedCode | kSecCSStrictValidate;

// The stream is a temporary that closes at the end of the statement, so the content is on disk
// before the caller signs or checks it. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class CodeSigningTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    dir_ = temp_dir_.GetPath();
    // Only this root is trusted. Identities issued under another root still produce intact
    // signatures but cannot satisfy "anchor apple generic".
    WriteFile(dir_ / "anchors.pem", codesign_testing::CertificatePem(pki_->root.certificate.get()));
    SetTrustedAnchorsPathForTesting((dir_ / "anchors.pem").string());
    bundle_ = dir_ / "Thing.app";
    executable_ = bundle_ / "Contents/MacOS/Thing";
    // The bundle tests never run this script; it only supplies bytes to seal. Tests that need a
    // process copy /bin/sleep instead.
    WriteFile(executable_, "#!/bin/sh\nexit 0\n");
    WriteFile(bundle_ / "Contents/Info.plist", "<plist/>");
    WriteFile(bundle_ / "Contents/Resources/en.lproj/strings", "hello");
  }

  // Puts the default anchors path back, also after a case that pointed it at a missing file, so no
  // test inherits another's trust settings.
  void TearDown() override { SetTrustedAnchorsPathForTesting(std::nullopt); }

  void Sign(const fs::path& path,
            const SigningIdentity& identity,
            const std::string& identifier = kIdentifier) {
    std::string error;
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // failure already recorded.
    ASSERT_TRUE(codesign_testing::SignCode(path.string(), identifier, identity, &error)) << error;
  }

  // Signs the executable and then the bundle, as a build does.
  void SignBundle(const SigningIdentity& identity) {
    // This order matters: the executable's signature is Contents/MacOS/Thing.codesign, a file
    // inside the bundle and thus part of its seal. Signing the bundle first would leave that file
    // as an unsealed addition and give errSecCSBadResource.
    Sign(executable_, identity);
    Sign(bundle_, identity);
  }

  // Runs the full create, parse and check sequence and returns the first failing status, so a test
  // can expect errors from any of the three steps. A null requirement text checks integrity alone.
  static OSStatus Check(const fs::path& path,
                        const char* requirement_text = kRequirement,
                        SecCSFlags flags = kStrictFlags) {
    SecStaticCodeRef code = nullptr;
    OSStatus status = SecStaticCodeCreateWithPath(path.string(), kSecCSDefaultFlags, &code);
    if (status != errSecSuccess) {
      return status;
    }
    ScopedSecRef<SecStaticCode> owned_code(code);
    SecRequirementRef requirement = nullptr;
    if (requirement_text != nullptr) {
      status = SecRequirementCreateWithString(requirement_text, kSecCSDefaultFlags, &requirement);
      if (status != errSecSuccess) {
        return status;
      }
    }
    // Holds null when no requirement was asked for; unique_ptr then skips the release.
    ScopedSecRef<SecRequirement> owned_requirement(requirement);
    return SecStaticCodeCheckValidity(code, flags, requirement);
  }

  const TestPki* const pki_ = &codesign_testing::SharedTestPki(kTeam);
  fs::path dir_;
  base::ScopedTempDir temp_dir_;
  fs::path bundle_;
  fs::path executable_;
};

// One row of the table: how to prepare the files, and what the bundle and its executable should
// each report afterwards. The two differ when damage lies outside the executable.
struct ValidityCase {
  const char* name;
  std::function<void(CodeSigningTest*)> arrange;  // signs and spoils as the case needs
  OSStatus bundle_status;
  OSStatus executable_status;
};

// Lets a failing case be printed by name; without it googletest would dump the struct's bytes.
void PrintTo(const ValidityCase& c, std::ostream* os) {
  *os << c.name;
}

// The using-declarations make protected fixture members public, because the table's lambdas are
// not members and could not reach them otherwise.
class CodeSigningCaseTest : public CodeSigningTest,
                            public testing::WithParamInterface<ValidityCase> {
 public:
  using CodeSigningTest::bundle_;
  using CodeSigningTest::dir_;
  using CodeSigningTest::executable_;
  using CodeSigningTest::pki_;
  using CodeSigningTest::SignBundle;
  void SignBundleWith(const SigningIdentity& identity) { SignBundle(identity); }
};

ValidityCase MakeCase(const char* name,
                      std::function<void(CodeSigningCaseTest*)> arrange,
                      OSStatus bundle_status,
                      OSStatus executable_status) {
  // The cast down is valid because arrange is only called from the TEST_P body, where the object
  // is a CodeSigningCaseTest.
  return {name, [arrange](CodeSigningTest* t) { arrange(static_cast<CodeSigningCaseTest*>(t)); },
          bundle_status, executable_status};
}

// In each row the first status is for the bundle and the second for the executable alone, both
// checked against kRequirement with kStrictFlags.
const ValidityCase kValidityCases[] = {
    MakeCase(
        "signed_by_team_passes",
        [](auto* t) { t->SignBundleWith(t->pki_->team); },
        errSecSuccess,
        errSecSuccess),
    MakeCase(
        "unsigned_fails",
        [](auto*) {},
        errSecCSUnsigned,
        errSecCSUnsigned),
    MakeCase(
        "tampered_executable_fails",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          // One appended byte changes the executable's digest. Both manifests now differ from the
          // signed ones, yet the bundle reports a bad resource and the file a failed signature.
          std::ofstream(t->executable_, std::ios::app) << " ";
        },
        errSecCSBadResource,
        errSecCSSignatureFailed),
    MakeCase(
        "tampered_resource_fails_bundle_only",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          // Info.plist is sealed by the bundle only. The executable's manifest covers its own
          // digest, so that check still succeeds.
          WriteFile(t->bundle_ / "Contents/Info.plist", "<plist>changed</plist>");
        },
        errSecCSBadResource,
        errSecSuccess),
    MakeCase(
        "added_file_fails",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          // No sealed file was altered here; the extra entry alone makes the rebuilt manifest
          // differ.
          WriteFile(t->bundle_ / "Contents/MacOS/extra", "x");
        },
        errSecCSBadResource,
        errSecSuccess),
    MakeCase(
        "removed_file_fails",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          fs::remove(t->bundle_ / "Contents/Resources/en.lproj/strings");
        },
        errSecCSBadResource,
        errSecSuccess),
    MakeCase(
        "replaced_file_by_link_fails",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          fs::remove(t->bundle_ / "Contents/Info.plist");
          // The target is an ordinary readable file, so the case shows that a link in place of a
          // sealed file is enough to break the seal.
          fs::create_symlink("/etc/passwd", t->bundle_ / "Contents/Info.plist");
        },
        errSecCSBadResource,
        errSecSuccess),
    MakeCase(
        "corrupt_signature_fails",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          // These bytes do not parse as CMS, so validation stops before any manifest is compared.
          // That is why the bundle reports a failed signature and not a bad resource.
          WriteFile(t->bundle_ / "Contents/_CodeSignature/CodeSignature", "garbage");
          WriteFile(t->executable_.string() + ".codesign", "garbage");
        },
        errSecCSSignatureFailed,
        errSecCSSignatureFailed),
    MakeCase(
        "other_team_fails",
        [](auto* t) { t->SignBundleWith(t->pki_->other_team); },
        errSecCSReqFailed,
        errSecCSReqFailed),
    MakeCase(
        "missing_leaf_marker_fails",
        [](auto* t) { t->SignBundleWith(t->pki_->no_leaf_marker); },
        errSecCSReqFailed,
        errSecCSReqFailed),
    MakeCase(
        "missing_intermediate_marker_fails",
        [](auto* t) { t->SignBundleWith(t->pki_->no_intermediate_marker); },
        errSecCSReqFailed,
        errSecCSReqFailed),
    MakeCase(
        "untrusted_root_fails",
        [](auto* t) { t->SignBundleWith(t->pki_->untrusted); },
        errSecCSReqFailed,
        errSecCSReqFailed),
    MakeCase(
        "no_trusted_anchors_fails",
        [](auto* t) {
          t->SignBundleWith(t->pki_->team);
          // Signatures and contents stay intact, but with no anchors the chain cannot be anchored,
          // so only the requirement fails.
          SetTrustedAnchorsPathForTesting((t->dir_ / "missing.pem").string());
        },
        errSecCSReqFailed,
        errSecCSReqFailed),
};

TEST_P(CodeSigningCaseTest, ChecksBundleAndExecutable) {
  // Runs after SetUp, so each case starts from a fresh unsigned bundle. The "unsigned_fails" row
  // relies on this and does nothing.
  GetParam().arrange(this);
  EXPECT_EQ(Check(bundle_), GetParam().bundle_status);
  EXPECT_EQ(Check(executable_), GetParam().executable_status);
}

// The row names become part of the test names, where googletest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases,
                         CodeSigningCaseTest,
                         testing::ValuesIn(kValidityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeSigningTest, OtherIdentifierFailsTheRequirementOnly) {
  Sign(executable_, pki_->team, "com.Velmora.Other");
  // Team, markers and root all match here, which leaves the identifier as the one clause that can
  // fail. The next two checks confirm that the signature itself is intact.
  EXPECT_EQ(Check(executable_), errSecCSReqFailed);
  EXPECT_EQ(Check(executable_, nullptr), errSecSuccess);
  EXPECT_EQ(Check(executable_, "identifier \"com.Velmora.Other\""), errSecSuccess);
}

TEST_F(CodeSigningTest, WithErrorsDescribesTheFailure) {
  Sign(executable_, pki_->other_team);
  SecStaticCodeRef code = nullptr;
  ASSERT_EQ(SecStaticCodeCreateWithPath(executable_.string(), kSecCSDefaultFlags, &code),
            errSecSuccess);
  ScopedSecRef<SecStaticCode> owned_code(code);
  SecRequirementRef requirement = nullptr;
  ASSERT_EQ(SecRequirementCreateWithString(kRequirement, kSecCSDefaultFlags, &requirement),
            errSecSuccess);
  ScopedSecRef<SecRequirement> owned_requirement(requirement);
  std::string errors;
  EXPECT_EQ(SecStaticCodeCheckValidityWithErrors(
                code, kSecCSCheckAllArchitectures | kSecCSCheckNestedCode, requirement, &errors),
            errSecCSReqFailed);
  // The number in brackets is errSecCSReqFailed itself, so the text ties the wording to the status
  // returned.
  EXPECT_EQ(errors, "code failed to satisfy specified code requirement(s) (-67050)");
}

TEST_F(CodeSigningTest, NestedCodeIsCheckedOnlyWhenAsked) {
  const fs::path inner = bundle_ / "Contents/Helpers/Inner.app";
  WriteFile(inner / "Contents/MacOS/Inner", "inner");
  SignBundle(pki_->team);
  // SignBundle seals the inner app's files but gives the inner app no signature of its own. Its
  // errSecCSUnsigned surfaces as errSecCSBadNestedCode, and the check below passes because it
  // omits kSecCSCheckNestedCode.
  EXPECT_EQ(Check(bundle_), errSecCSBadNestedCode);
  EXPECT_EQ(Check(bundle_, kRequirement, kSecCSCheckAllArchitectures), errSecSuccess);

  // Another team and identifier are used on purpose: the outer requirement is not applied to
  // nested code, so the final check succeeds.
  Sign(inner, pki_->other_team, "com.Velmora.Inner");
  // Signing the inner app added a file beneath the outer bundle, so the outer seal has to be made
  // again.
  Sign(bundle_, pki_->team);
  EXPECT_EQ(Check(bundle_), errSecSuccess);
}

TEST_F(CodeSigningTest, RefusesBadArguments) {
  SecStaticCodeRef code = nullptr;
  EXPECT_EQ(SecStaticCodeCreateWithPath((dir_ / "absent").string(), kSecCSDefaultFlags, &code),
            errSecCSStaticCodeNotFound);
  EXPECT_EQ(SecStaticCodeCheckValidity(nullptr, kSecCSDefaultFlags, nullptr),
            errSecCSInvalidObjectRef);
  SignBundle(pki_->team);
  // Bit 30 is outside the accepted mask. The bundle is properly signed first, so the flags are the
  // only possible cause of the error.
  EXPECT_EQ(Check(bundle_, kRequirement, 1u << 30), errSecCSInvalidFlags);
  SecRequirementRef requirement = nullptr;
  EXPECT_EQ(SecRequirementCreateWithString("anchor apple", kSecCSDefaultFlags, &requirement),
            errSecCSReqInvalid);
  // A failed parse must leave the output pointer as the caller set it.
  EXPECT_EQ(requirement, nullptr);
}

TEST_F(CodeSigningTest, RunningCodeIsCheckedThroughItsExecutable) {
  const fs::path program = dir_ / "sleeper";
  // A real binary is needed: for a script, /proc/<pid>/exe would name the interpreter and not the
  // signed file.
  fs::copy_file("/bin/sleep", program);
  Sign(program, pki_->team);
  pid_t pid;
  // Thirty seconds outlasts the checks, yet the child ends by itself if a failed assertion skips
  // the kill.
  char* const argv[] = {const_cast<char*>("sleeper"), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

  SecCodeRef code = nullptr;
  ASSERT_EQ(SecCodeCreateWithPid(pid, kSecCSDefaultFlags, &code), errSecSuccess);
  ScopedSecRef<SecCode> owned_code(code);
  EXPECT_EQ(CFGetTypeID(code), SecCodeGetTypeID());
  SecRequirementRef requirement = nullptr;
  ASSERT_EQ(SecRequirementCreateWithString(kRequirement, kSecCSDefaultFlags, &requirement),
            errSecSuccess);
  ScopedSecRef<SecRequirement> owned_requirement(requirement);
  EXPECT_EQ(SecCodeCheckValidity(code, kSecCSDefaultFlags, requirement), errSecSuccess);

  // Replaces only the signature beside the running file. The same code object now gives another
  // answer, which shows that validation rereads the disk on each call.
  Sign(program, pki_->other_team);
  EXPECT_EQ(SecCodeCheckValidity(code, kSecCSDefaultFlags, requirement), errSecCSReqFailed);

  kill(pid, SIGKILL);
  // Reaping is required. A killed but unreaped child keeps its /proc entry, and the check for a
  // missing process would not trigger.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(SecCodeCheckValidity(code, kSecCSDefaultFlags, requirement), errSecCSNoSuchCode);
}

// A process that connects and then runs a signed program: its code is found from the connection.
TEST_F(CodeSigningTest, GuestFromAnAuditTokenIsTiedToItsProcessAndFile) {
  const fs::path program = dir_ / "sleeper";
  fs::copy_file("/bin/sleep", program);
  Sign(program, pki_->team);
  const fs::path socket_path = dir_ / "socket";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Copies at most size minus one bytes into a zeroed struct, so the path stays null-terminated.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Listening before the fork lets the child's connect succeed even if the parent has not reached
  // accept yet.
  ASSERT_EQ(listen(listener, 1), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      _exit(1);
    // exec keeps the pid, so credentials recorded at connect still refer to this process once it
    // runs the signed program.
    execl(program.c_str(), "sleeper", "30", nullptr);
    // _exit skips the test process's exit handlers and destructors, which the child must not run.
    _exit(1);
  }
  const int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  std::optional<base::PeerCredentials> token = base::GetPeerCredentials(accepted);
  ASSERT_TRUE(token);
  ASSERT_EQ(token->pid, pid);
  SecRequirementRef requirement = nullptr;
  ASSERT_EQ(SecRequirementCreateWithString(kRequirement, kSecCSDefaultFlags, &requirement),
            errSecSuccess);
  ScopedSecRef<SecRequirement> owned_requirement(requirement);

  // The child may still be between connect and exec; its code is the program once exec is done.
  SecCodeRef code = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    ASSERT_EQ(SecCodeCopyGuestWithAuditToken(*token, kSecCSDefaultFlags, &code), errSecSuccess);
    if (code->path() == program.string() || std::chrono::steady_clock::now() > deadline)
      break;
    // Each object that still shows the old executable is released before the next lookup
    // overwrites the pointer. The last one, even after a timeout, passes to owned_code.
    CFRelease(code);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ScopedSecRef<SecCode> owned_code(code);
  ASSERT_EQ(code->path(), program.string());
  EXPECT_EQ(SecCodeCheckValidity(code, kSecCSDefaultFlags, requirement), errSecSuccess);

  // Another signed file put at the same path is not the code the process runs.
  const fs::path other = dir_ / "other";
  // The copy has the same bytes and is signed by the same team, so digest and requirement would
  // both pass. It exists alongside the running file, so its inode must differ.
  fs::copy_file("/bin/sleep", other);
  Sign(other, pki_->team);
  fs::rename(other, program);
  // The signature moves along with the file, leaving file identity as the only thing that can
  // fail.
  fs::rename(other.string() + ".codesign", program.string() + ".codesign");
  EXPECT_EQ(SecCodeCheckValidity(code, kSecCSDefaultFlags, requirement), errSecCSNoSuchCode);

  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  SecCodeRef after = nullptr;
  EXPECT_EQ(SecCodeCopyGuestWithAuditToken(*token, kSecCSDefaultFlags, &after), errSecCSNoSuchCode);
  base::PeerCredentials without_pidfd;
  // A live pid passes the argument check, so the missing pidfd alone must cause the refusal.
  without_pidfd.pid = getpid();
  EXPECT_EQ(SecCodeCopyGuestWithAuditToken(without_pidfd, kSecCSDefaultFlags, &after),
            errSecCSNoSuchCode);
  close(accepted);
  close(listener);
}

}  // namespace
}  // namespace security
