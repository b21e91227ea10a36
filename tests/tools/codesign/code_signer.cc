/*
 * Signs a file or bundle folder by way of a manifest: the manifest is built from the code on disk,
 * signed as CMS with the identity's key, and written in DER to the path that belongs to that code.
 * Because the manifest reflects the disk at that moment, the code must be in its final state
 * first.
 */
#include "tests/tools/codesign/code_signer.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/mac/security/code_manifest.h"

namespace codesign_testing {

bool SignCode(const std::string& path,
              const std::string& identifier,
              const SigningIdentity& identity,
              std::string* error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = "no such code: " + path;
    return false;
  }
  const bool is_bundle = S_ISDIR(info.st_mode);
  std::optional<std::string> manifest =
      security::BuildCodeManifest(path, is_bundle, identifier, error);
  if (!manifest) {
    return false;
  }
  STACK_OF(X509)* extra = sk_X509_new_null();
  // Starts at 1 because entry 0 is the leaf, which CMS_sign includes itself as the signer.
  for (size_t i = 1; i < identity.chain.size(); ++i) {
    sk_X509_push(extra, identity.chain[i].get());
  }
  BIO* content = BIO_new_mem_buf(manifest->data(), static_cast<int>(manifest->size()));
  // CMS_BINARY signs the manifest bytes without text conversion; with no CMS_DETACHED, the
  // manifest travels inside the signature.
  CMS_ContentInfo* cms = CMS_sign(identity.leaf.certificate.get(), identity.leaf.key.get(), extra,
                                  content, CMS_BINARY);
  BIO_free(content);
  // Frees only the stack; the certificates still belong to the identity.
  sk_X509_free(extra);
  if (cms == nullptr) {
    *error = "CMS signing failed";
    ERR_clear_error();
    return false;
  }
  BIO* out = BIO_new(BIO_s_mem());
  const bool encoded = i2d_CMS_bio(out, cms) == 1;
  CMS_ContentInfo_free(cms);
  char* data = nullptr;
  const long length = BIO_get_mem_data(out, &data);
  const std::string signature_path = security::SignaturePathFor(path, is_bundle);
  std::error_code ignored;
  // A failure here shows up as a failed open below.
  std::filesystem::create_directories(std::filesystem::path(signature_path).parent_path(), ignored);
  std::ofstream file(signature_path, std::ios::binary | std::ios::trunc);
  file.write(data, length);
  // Closing flushes, so a late write error is seen by the check below.
  file.close();
  BIO_free(out);
  if (!encoded || !file) {
    *error = "cannot write " + signature_path;
    return false;
  }
  return true;
}

}  // namespace codesign_testing
