#include "platform/mac/security/trust_anchors.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace security {
namespace {

std::optional<std::string>& PathForTesting() {
  static std::optional<std::string> path;
  return path;
}

// Reads the whole file, checking the opened file itself so that nothing can be swapped in between.
std::optional<std::string> ReadAnchorsFile(const std::string& path, bool check_owner) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat info;
  std::optional<std::string> content;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < (1 << 20) &&
      (!check_owner || (info.st_uid == 0 && (info.st_mode & 022) == 0))) {
    content.emplace();
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR)) {
      if (got > 0) {
        content->append(buffer, static_cast<size_t>(got));
      }
    }
    if (got < 0) {
      content.reset();
    }
  }
  close(fd);
  return content;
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
  std::optional<std::string> content = testing_path ? ReadAnchorsFile(*testing_path, false)
                                                    : ReadAnchorsFile(kTrustedAnchorsPath, true);
  if (!content) {
    return store;
  }
  BIO* bio = BIO_new_mem_buf(content->data(), static_cast<int>(content->size()));
  while (bio != nullptr) {
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    if (certificate == nullptr) {
      break;
    }
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
  }
  ERR_clear_error();
  BIO_free(bio);
  return store;
}

}  // namespace security
