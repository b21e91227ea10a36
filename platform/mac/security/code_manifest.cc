/*
 * Describes a file or a bundle as text: a header, an identifier, the kind, and SHA-256 digests of
 * file contents. For a bundle, BuildCodeManifest first lists the entries, then sorts them, then
 * writes a line for each, so the same tree gives the same text. ManifestIdentifier reads the
 * identifier back from that layout.
 */
#include "platform/mac/security/code_manifest.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace security {
namespace {

// ManifestIdentifier compares this text exactly, so after a change here it would no longer accept
// manifests written before.
constexpr char kHeader[] = "velmora-code-signature 1\n";
constexpr char kSignatureFolder[] = "Contents/_CodeSignature";

std::string Hex(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xf];
  }
  return out;
}

std::optional<std::string> FileDigest(const std::string& path, std::string* error) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a link, so a digest is not
  // taken from a link's target.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  bool ok = context != nullptr && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
  unsigned char buffer[65536];
  while (ok) {
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    // A signal interrupted the read before it got any data, so it is tried again.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else {
      ok = EVP_DigestUpdate(context, buffer, static_cast<size_t>(got)) == 1;
    }
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ok = ok && EVP_DigestFinal_ex(context, digest, &length) == 1;
  EVP_MD_CTX_free(context);
  close(fd);
  if (!ok) {
    // A failed read has already given its reason; this covers the digest calls. It relies on
    // *error being empty on entry, which BuildCodeManifest sees to.
    if (error->empty()) {
      *error = "cannot digest " + path;
    }
    return std::nullopt;
  }
  return Hex(digest, length);
}

}  // namespace

// A bundle's signature lies in the folder that BuildCodeManifest leaves out, so writing it does
// not change the bundle's manifest.
std::string SignaturePathFor(const std::string& code_path, bool is_bundle) {
  return is_bundle ? code_path + "/" + kSignatureFolder + "/CodeSignature"
                   : code_path + ".codesign";
}

std::optional<std::string> BuildCodeManifest(const std::string& code_path,
                                             bool is_bundle,
                                             const std::string& identifier,
                                             std::string* error) {
  std::string ignored;
  if (error == nullptr) {
    error = &ignored;
  }
  error->clear();
  // A newline would let the identifier add lines of its own to the manifest, and
  // ManifestIdentifier would cut it short.
  if (identifier.empty() || identifier.find('\n') != std::string::npos) {
    *error = "bad identifier";
    return std::nullopt;
  }
  std::string manifest = std::string(kHeader) + "identifier " + identifier + "\n";
  if (!is_bundle) {
    auto digest = FileDigest(code_path, error);
    if (!digest) {
      return std::nullopt;
    }
    return manifest + "kind file\ndigest " + *digest + "\n";
  }
  manifest += "kind bundle\n";
  namespace fs = std::filesystem;
  std::error_code code;
  std::vector<std::pair<std::string, fs::file_type>> entries;
  fs::recursive_directory_iterator it(code_path, fs::directory_options::none, code);
  for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
    const std::string relative = it->path().lexically_relative(code_path).string();
    // symlink_status gives the type of the link itself, so links are recorded as links.
    const fs::file_type type = it->symlink_status(code).type();
    if (code) {
      break;
    }
    if (relative == kSignatureFolder) {
      // `continue` alone would leave out the folder's own line but still walk into it.
      it.disable_recursion_pending();
      continue;
    }
    // An entry takes one line, so a name with a newline could read as two entries.
    if (relative.find('\n') != std::string::npos) {
      *error = "file name with a newline in " + code_path;
      return std::nullopt;
    }
    entries.emplace_back(relative, type);
  }
  if (code) {
    *error = "cannot list " + code_path + ": " + code.message();
    return std::nullopt;
  }
  // Directory iteration has no fixed order, so the paths are sorted to make the text repeatable.
  std::sort(entries.begin(), entries.end());
  for (const auto& [relative, type] : entries) {
    const std::string full = code_path + "/" + relative;
    if (type == fs::file_type::directory) {
      manifest += "folder " + relative + "\n";
    } else if (type == fs::file_type::regular) {
      auto digest = FileDigest(full, error);
      if (!digest) {
        return std::nullopt;
      }
      // The path comes last because it may hold spaces, which the hex digest cannot.
      manifest += "file " + *digest + " " + relative + "\n";
    } else if (type == fs::file_type::symlink) {
      std::string target = fs::read_symlink(full, code).string();
      if (code) {
        *error = "cannot read link " + full;
        return std::nullopt;
      }
      // The target is written in hex so that spaces or newlines in it cannot break up the line: "a
      // b" becomes "612062".
      manifest += "link " +
                  Hex(reinterpret_cast<const unsigned char*>(target.data()), target.size()) + " " +
                  relative + "\n";
    } else {
      *error = "cannot seal " + full;
      // Sockets, pipes and devices have no line of their own here, so one of them fails the whole
      // manifest.
      return std::nullopt;
    }
  }
  return manifest;
}

std::optional<std::string> ManifestIdentifier(const std::string& manifest) {
  const std::string prefix = std::string(kHeader) + "identifier ";
  if (manifest.rfind(prefix, 0) != 0) {
    return std::nullopt;
  }
  const size_t end = manifest.find('\n', prefix.size());
  // Refuses a text that ends before the identifier's newline, and an empty identifier, which
  // BuildCodeManifest does not write.
  if (end == std::string::npos || end == prefix.size()) {
    return std::nullopt;
  }
  return manifest.substr(prefix.size(), end - prefix.size());
}

}  // namespace security
