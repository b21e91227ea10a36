// The roots that "anchor apple generic" trusts: PEM certificates in a file at a fixed system path,
// honoured only when it is a regular file owned by root and writable by nobody else, so that the
// caller of a set-user-id program cannot choose them.
#ifndef PLATFORM_MAC_SECURITY_TRUST_ANCHORS_H_
#define PLATFORM_MAC_SECURITY_TRUST_ANCHORS_H_

#include <openssl/x509.h>

#include <optional>
#include <string>

namespace security {

inline constexpr char kTrustedAnchorsPath[] = "/etc/darwin-stand-in/code-signing-anchors.pem";

// A new store holding the trusted roots (empty when the file is missing, unsafe or unreadable). The
// caller frees it with X509_STORE_free; null only when memory runs out.
X509_STORE* LoadTrustedAnchors();

// Reads the roots from `path` instead, without the ownership checks; nullopt restores the system
// file.
void SetTrustedAnchorsPathForTesting(std::optional<std::string> path);

}  // namespace security

#endif  // PLATFORM_MAC_SECURITY_TRUST_ANCHORS_H_
