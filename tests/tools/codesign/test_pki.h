// Throwaway certificate authorities and signing identities for tests of code signing.
#ifndef TESTS_TOOLS_CODESIGN_TEST_PKI_H_
#define TESTS_TOOLS_CODESIGN_TEST_PKI_H_

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace codesign_testing {

// OID of the marker that a certificate authority issues code-signing certificates for developers.
inline constexpr char kIntermediateMarkerOid[] = "1.2.840.113635.100.6.2.6";
// OID of the marker that a leaf certificate is a developer's application-signing certificate.
inline constexpr char kLeafMarkerOid[] = "1.2.840.113635.100.6.1.13";

struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

struct CertificateOptions {
  std::string common_name;
  std::string organizational_unit;  // empty: none
  bool is_authority = false;
  std::vector<std::string> marker_oids;  // extensions added, non-critical, with an empty value
};

struct Identity {
  KeyPtr key;
  X509Ptr certificate;
};

// A new P-256 key and a certificate for it, issued by `issuer` (self-signed when null).
Identity MakeIdentity(const CertificateOptions& options, const Identity* issuer);

// A signing identity: the leaf and the intermediates to carry in signatures (leaf first).
struct SigningIdentity {
  Identity leaf;
  std::vector<X509Ptr> chain;
};

// The identities tests use, all for `team_id` unless named otherwise.
struct TestPki {
  Identity root;                           // the trusted root
  Identity intermediate;                   // under root, with the intermediate marker
  SigningIdentity team;                    // leaf with the leaf marker and OU = team id
  SigningIdentity other_team;              // as `team`, with OU "OTHERTEAM9"
  SigningIdentity no_leaf_marker;          // leaf without the leaf marker
  SigningIdentity no_intermediate_marker;  // good leaf under an intermediate without its marker
  SigningIdentity untrusted;               // good leaf and intermediate under another root
};
TestPki MakeTestPki(const std::string& team_id);
// The identities for `team_id`, made once per process (key generation is slow) and kept to its end.
const TestPki& SharedTestPki(const std::string& team_id);

// PEM texts.
std::string CertificatePem(X509* certificate);
std::string KeyPem(EVP_PKEY* key);

// Writes `identity` to <prefix>.key.pem and <prefix>.chain.pem (leaf first); false on failure.
bool WriteSigningIdentity(const SigningIdentity& identity, const std::string& prefix);
// Reads what WriteSigningIdentity wrote; false on failure.
bool ReadSigningIdentity(const std::string& prefix, SigningIdentity* identity);

}  // namespace codesign_testing

#endif  // TESTS_TOOLS_CODESIGN_TEST_PKI_H_
