// The sealed description of a code object that a signature covers: its identifier and the digests
// of its files. A bundle (a folder) is described file by file, leaving out its own signature
// folder; a single file by its digest alone.
#ifndef PLATFORM_MAC_SECURITY_CODE_MANIFEST_H_
#define PLATFORM_MAC_SECURITY_CODE_MANIFEST_H_

#include <optional>
#include <string>

namespace security {

// Where the detached signature of the code at `code_path` lives: for a bundle
// <bundle>/Contents/_CodeSignature/CodeSignature, for a file <file>.codesign beside it.
std::string SignaturePathFor(const std::string& code_path, bool is_bundle);

// The manifest of the code at `code_path` as it is now, for `identifier`; nullopt with a message in
// *error when a file cannot be read or the bundle holds something that cannot be sealed (a device,
// a socket, a name with a newline).
std::optional<std::string> BuildCodeManifest(const std::string& code_path,
                                             bool is_bundle,
                                             const std::string& identifier,
                                             std::string* error);

// The identifier a manifest names; nullopt when `manifest` is not one.
std::optional<std::string> ManifestIdentifier(const std::string& manifest);

}  // namespace security

#endif  // PLATFORM_MAC_SECURITY_CODE_MANIFEST_H_
