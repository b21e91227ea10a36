/*
 * Builds throwaway certificate hierarchies for signing tests and moves identities to and from PEM
 * files. MakeIdentity issues every certificate, root, intermediate or leaf; Leaf adds the chain a
 * signer carries; MakeTestPki combines them into one good identity and several that each depart
 * from it. Chains run leaf first, an order that writing, reading and signing all depend on.
 */
#include "tests/tools/codesign/test_pki.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace codesign_testing {
namespace {

// Unlike assert, this also acts in release builds, so OpenSSL calls placed in its argument always
// run.
void Check(bool ok, const char* what) {
  if (!ok) {
    // Test tooling: a broken OpenSSL set-up leaves nothing to test.
    std::fprintf(stderr, "test PKI: %s failed\n", what);
    std::abort();
  }
}

// The context gives OpenSSL the subject and issuer for values it has to compute, such as "hash".
// X509_add_ext stores a copy, so the extension is freed here.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

void AddMarker(X509* certificate, const std::string& oid) {
  // The 1 accepts only the dotted numeric form, not a registered name.
  ASN1_OBJECT* object = OBJ_txt2obj(oid.c_str(), 1);
  ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
  static const unsigned char kNull[] = {0x05, 0x00};
  Check(object != nullptr && value != nullptr && ASN1_OCTET_STRING_set(value, kNull, 2) == 1,
        "marker value");
  // The 0 makes the marker non-critical, so software that does not know the OID need not reject
  // the certificate.
  X509_EXTENSION* extension = X509_EXTENSION_create_by_OBJ(nullptr, object, 0, value);
  Check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "marker");
  X509_EXTENSION_free(extension);
  ASN1_OCTET_STRING_free(value);
  ASN1_OBJECT_free(object);
}

// Issues an end certificate with the team in its OU and, if asked, the leaf marker. The chain
// holds the leaf and its intermediate but no root, which a verifier has to supply.
SigningIdentity Leaf(const std::string& name,
                     const std::string& team,
                     bool marker,
                     const Identity& intermediate) {
  CertificateOptions options{"Developer ID Application: " + name, team, false, {}};
  if (marker) {
    options.marker_oids.push_back(kLeafMarkerOid);
  }
  SigningIdentity identity{MakeIdentity(options, &intermediate), {}};
  // A separate copy, as leaf.certificate keeps its own.
  identity.chain.emplace_back(X509_dup(identity.leaf.certificate.get()));
  identity.chain.emplace_back(X509_dup(intermediate.certificate.get()));
  return identity;
}

}  // namespace

// Makes a new key and a certificate for it, signed by the issuer or, when issuer is null, by its
// own key. The order matters: the subject must be set before a self-signed certificate copies it
// as issuer, the public key before its hash is taken, and the signature comes last because it
// covers everything else.
Identity MakeIdentity(const CertificateOptions& options, const Identity* issuer) {
  Identity identity;
  identity.key.reset(EVP_EC_gen("P-256"));
  Check(identity.key != nullptr, "key");
  identity.certificate.reset(X509_new());
  X509* certificate = identity.certificate.get();
  // Versions count from zero, so 2 means v3, which extensions require.
  Check(X509_set_version(certificate, 2) == 1, "version");
  unsigned char serial[16];
  Check(RAND_bytes(serial, sizeof(serial)) == 1, "serial");
  // Keeps the serial below 2^127; a first byte of 0xff becomes 0x7f, and the DER integer needs no
  // extra leading zero byte.
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof(serial), nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
  BN_free(number);
  // Starting a day back keeps the certificate valid for a clock that runs somewhat behind.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 10L * 365 * 24 * 3600);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(options.common_name.c_str()),
                             -1, -1, 0);
  if (!options.organizational_unit.empty()) {
    X509_NAME_add_entry_by_txt(
        name, "OU", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char*>(options.organizational_unit.c_str()), -1, -1, 0);
  }
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("Velmora Test"), -1, -1, 0);
  X509* issuer_certificate = issuer != nullptr ? issuer->certificate.get() : certificate;
  EVP_PKEY* issuer_key = issuer != nullptr ? issuer->key.get() : identity.key.get();
  X509_set_issuer_name(certificate, X509_get_subject_name(issuer_certificate));
  X509_set_pubkey(certificate, identity.key.get());
  AddExtension(certificate, issuer_certificate, NID_basic_constraints,
               options.is_authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  AddExtension(certificate, issuer_certificate, NID_key_usage,
               options.is_authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
  if (!options.is_authority) {
    AddExtension(certificate, issuer_certificate, NID_ext_key_usage, "codeSigning");
  }
  AddExtension(certificate, issuer_certificate, NID_subject_key_identifier, "hash");
  for (const std::string& oid : options.marker_oids) {
    AddMarker(certificate, oid);
  }
  // X509_sign returns the signature's length, hence the test for more than zero.
  Check(X509_sign(certificate, issuer_key, EVP_sha256()) > 0, "sign certificate");
  return identity;
}

// The team identity is the good case. The others change the team, drop the leaf marker, drop the
// intermediate's marker, or hang from a root of their own, so a refusal points to one cause. That
// needs a team_id other than "OTHERTEAM9".
TestPki MakeTestPki(const std::string& team_id) {
  TestPki pki;
  pki.root = MakeIdentity({"Velmora Test Root CA", "", true, {}}, nullptr);
  pki.intermediate =
      MakeIdentity({"Velmora Test Developer CA", "", true, {kIntermediateMarkerOid}}, &pki.root);
  pki.team = Leaf("Velmora Test", team_id, true, pki.intermediate);
  pki.other_team = Leaf("Other Test", "OTHERTEAM9", true, pki.intermediate);
  pki.no_leaf_marker = Leaf("Velmora Test", team_id, false, pki.intermediate);
  // Local, like the stranger authorities below: only the copies in the leaf chains outlive this
  // call.
  const Identity plain_intermediate =
      MakeIdentity({"Velmora Test Plain CA", "", true, {}}, &pki.root);
  pki.no_intermediate_marker = Leaf("Velmora Test", team_id, true, plain_intermediate);
  const Identity stranger_root = MakeIdentity({"Stranger Root CA", "", true, {}}, nullptr);
  const Identity stranger_intermediate =
      MakeIdentity({"Stranger Developer CA", "", true, {kIntermediateMarkerOid}}, &stranger_root);
  pki.untrusted = Leaf("Velmora Test", team_id, true, stranger_intermediate);
  // Carrying the stranger's root lets a verifier build the whole chain and still refuse it.
  pki.untrusted.chain.emplace_back(X509_dup(stranger_root.certificate.get()));
  return pki;
}

// Makes one PKI per team and process, so repeated callers share keys and anchors. The map is never
// freed and std::map does not move its entries, so returned references stay good until exit.
const TestPki& SharedTestPki(const std::string& team_id) {
  static std::map<std::string, TestPki>* made = new std::map<std::string, TestPki>;
  auto it = made->find(team_id);
  if (it == made->end())
    it = made->emplace(team_id, MakeTestPki(team_id)).first;
  return it->second;
}

std::string CertificatePem(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // Copies the text out before BIO_free releases the buffer it lies in.
  std::string text(data, static_cast<size_t>(length));
  BIO_free(bio);
  return text;
}

std::string KeyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written unencrypted and ReadSigningIdentity needs no
  // passphrase.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<size_t>(length));
  BIO_free(bio);
  return text;
}

bool WriteSigningIdentity(const SigningIdentity& identity, const std::string& prefix) {
  std::ofstream key(prefix + ".key.pem", std::ios::binary | std::ios::trunc);
  key << KeyPem(identity.leaf.key.get());
  std::ofstream chain(prefix + ".chain.pem", std::ios::binary | std::ios::trunc);
  for (const X509Ptr& certificate : identity.chain) {
    chain << CertificatePem(certificate.get());
  }
  return static_cast<bool>(key) && static_cast<bool>(chain);
}

// Reverses WriteSigningIdentity. On false, the identity may already be partly overwritten.
bool ReadSigningIdentity(const std::string& prefix, SigningIdentity* identity) {
  auto read_all = [](const std::string& path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    *out = buffer.str();
    // Tells whether the file opened; an empty one passes here and is caught below by the missing
    // key or certificate.
    return static_cast<bool>(file);
  };
  std::string key_text, chain_text;
  if (!read_all(prefix + ".key.pem", &key_text) || !read_all(prefix + ".chain.pem", &chain_text)) {
    return false;
  }
  BIO* key_bio = BIO_new_mem_buf(key_text.data(), static_cast<int>(key_text.size()));
  identity->leaf.key.reset(PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr));
  BIO_free(key_bio);
  BIO* chain_bio = BIO_new_mem_buf(chain_text.data(), static_cast<int>(chain_text.size()));
  identity->chain.clear();
  // Each call reads the next certificate in file order; null ends the loop.
  while (X509* certificate = PEM_read_bio_X509(chain_bio, nullptr, nullptr, nullptr)) {
    identity->chain.emplace_back(certificate);
  }
  BIO_free(chain_bio);
  if (!identity->leaf.key || identity->chain.empty()) {
    return false;
  }
  // The leaf has no file of its own: it is the first certificate of the chain.
  identity->leaf.certificate.reset(X509_dup(identity->chain.front().get()));
  return true;
}

}  // namespace codesign_testing
