// Signs code the way the code-signing stand-in checks it.
#ifndef TESTS_TOOLS_CODESIGN_CODE_SIGNER_H_
#define TESTS_TOOLS_CODESIGN_CODE_SIGNER_H_

#include <string>

#include "tests/tools/codesign/test_pki.h"

namespace codesign_testing {

// Writes the detached signature of the file or bundle folder at `path` for `identifier`, signed by
// `identity` and carrying its chain. Sign nested code and a bundle's main executable before the
// bundle. False with a message in *error on failure.
bool SignCode(const std::string& path,
              const std::string& identifier,
              const SigningIdentity& identity,
              std::string* error);

}  // namespace codesign_testing

#endif  // TESTS_TOOLS_CODESIGN_CODE_SIGNER_H_
