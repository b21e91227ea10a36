/*
 * Turns a bounded PEM file into an OpenSSL certificate store, one certificate at a time, and
 * treats a file it cannot read as an empty set of roots rather than as a failure.
 */
#include "platform/mac/security/trust_anchors.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <cstddef>
#include <string>

#include "platform/base/regular_file.h"

namespace security {
namespace {

constexpr size_t kMaxAnchorsFileSize = 1 << 20;

std::optional<std::string>& PathForTesting() {
  static std::optional<std::string> path;
  return path;
}

}  // namespace

void SetTrustedAnchorsPathForTesting(std::optional<std::string> path) {
  PathForTesting() = std::move(path);
}

X509_STORE* LoadTrustedAnchors() {
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) {
    return nullptr;
  }
  const std::optional<std::string>& testing_path = PathForTesting();
  std::optional<std::string> content = base::ReadRegularFile(
      testing_path.value_or(kTrustedAnchorsPath),
      {.no_follow = true, .root_owned = !testing_path, .max_size = kMaxAnchorsFileSize});
  if (!content) {
    return store;
  }
  BIO* bio = BIO_new_mem_buf(content->data(), static_cast<int>(content->size()));
  while (bio != nullptr) {
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    if (certificate == nullptr) {
      break;
    }
    // The store takes its own reference, so ours is freed here whether or not the add succeeds.
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
  }
  // Reading past the last certificate leaves an error in OpenSSL's queue, which later code could
  // mistake for its own.
  ERR_clear_error();
  BIO_free(bio);
  return store;
}

}  // namespace security
