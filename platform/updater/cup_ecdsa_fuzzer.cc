// Server proofs come from the network: any text must be refused or accepted without harm.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/updater/cup_ecdsa.h"

namespace {
// The adjacent literals join into one string, which has to decode to a P-256 key because the
// signer below is built from it.
constexpr char kKey[] =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEuzLQNsGlW4jmefIQiJpilosc1j2ukgoSdpDSA7WG4EJrX3Qklztd8qDlYR"
    "s"
    "CICVKNNe9lJ4s8C7d3IT5Ka5doQ==";
}  // namespace

// The whole input goes to DecodePublicKey first, then its part before the first newline serves as
// response body and the rest as proof.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  client_update_protocol::DecodePublicKey(input);
  static const std::unique_ptr<client_update_protocol::Ecdsa> signer = [] {
    auto made =
        client_update_protocol::Ecdsa::Create(1, *client_update_protocol::DecodePublicKey(kKey));
    // Without a signed request ValidateResponse would return at its first check.
    made->SignRequest("<request/>");
    return made;
  }();
  const size_t split = input.find('\n');
  signer->ValidateResponse(input.substr(0, split),
                           split == std::string_view::npos ? "" : input.substr(split + 1));
  return 0;
}
