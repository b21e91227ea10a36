// velmora_codesign: makes test signing identities and signs code for the code-signing stand-in.
//   velmora_codesign pki DIR TEAM_ID      writes DIR/anchors.pem and DIR/<identity>.{key,chain}.pem
//   velmora_codesign sign PREFIX IDENTIFIER PATH   signs PATH with the identity at PREFIX
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"

namespace {

// Returns a status of its own, so a caller can tell a wrong command line from a run that failed
// with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: velmora_codesign pki DIR TEAM_ID\n"
               "       velmora_codesign sign IDENTITY_PREFIX IDENTIFIER PATH\n");
  return 64;
}

// Makes a fresh PKI on each run, so identities from an earlier run do not chain to the new
// anchors. The directory must already exist.
int WritePki(const std::string& dir, const std::string& team_id) {
  using namespace codesign_testing;
  const TestPki pki = MakeTestPki(team_id);
  FILE* anchors = std::fopen((dir + "/anchors.pem").c_str(), "w");
  if (anchors == nullptr) {
    std::perror("velmora_codesign: anchors.pem");
    return 1;
  }
  // Only this root becomes an anchor; the root behind the "untrusted" identity is left out, which
  // is what makes that identity untrusted.
  const std::string pem = CertificatePem(pki.root.certificate.get());
  const bool wrote = std::fwrite(pem.data(), 1, pem.size(), anchors) == pem.size();
  // fclose comes first in the test so that the file is closed even after a short write, and so
  // that errors in flushing count.
  if (std::fclose(anchors) != 0 || !wrote) {
    std::perror("velmora_codesign: anchors.pem");
    return 1;
  }
  // Each name becomes a file prefix: "team" gives DIR/team.key.pem and DIR/team.chain.pem. The
  // same prefix is what the sign command takes.
  const std::pair<const char*, const SigningIdentity*> identities[] = {
      {"team", &pki.team},
      {"other_team", &pki.other_team},
      {"no_leaf_marker", &pki.no_leaf_marker},
      {"no_intermediate_marker", &pki.no_intermediate_marker},
      {"untrusted", &pki.untrusted},
  };
  for (const auto& [name, identity] : identities) {
    if (!WriteSigningIdentity(*identity, dir + "/" + name)) {
      std::fprintf(stderr, "velmora_codesign: cannot write %s/%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name, so two operands after the command make 4.
  if (argc == 4 && std::strcmp(argv[1], "pki") == 0) {
    return WritePki(argv[2], argv[3]);
  }
  if (argc == 5 && std::strcmp(argv[1], "sign") == 0) {
    codesign_testing::SigningIdentity identity;
    if (!codesign_testing::ReadSigningIdentity(argv[2], &identity)) {
      std::fprintf(stderr, "velmora_codesign: cannot read identity %s\n", argv[2]);
      return 1;
    }
    std::string error;
    // The command line has the identifier before the path, SignCode the reverse.
    if (!codesign_testing::SignCode(argv[4], argv[3], identity, &error)) {
      std::fprintf(stderr, "velmora_codesign: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  return Usage();
}
