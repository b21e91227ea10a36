// The client side of the client-update protocol (CUP) with ECDSA: signs a request and checks the
// server's proof that its response answers that very request.
//   cup2key   = key version ":" nonce (a fresh random nonce per request)
//   cup2hreq  = lower-case hex SHA-256 of the request body
//   proof     = hex DER ECDSA signature ":" hex SHA-256 of the request, from X-Cup-Server-Proof or
//               else the ETag; the signature is ECDSA P-256 with SHA-256 over
//               SHA-256(request) || SHA-256(response) || cup2key.
#ifndef PLATFORM_UPDATER_CUP_ECDSA_H_
#define PLATFORM_UPDATER_CUP_ECDSA_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace client_update_protocol {

// The DER SubjectPublicKeyInfo in `base64`; nullopt when the text is not base64 of a DER public
// key of the curve P-256.
std::optional<std::string> DecodePublicKey(std::string_view base64);

class Ecdsa {
 public:
  // Null when `public_key_der` is not a P-256 public key.
  static std::unique_ptr<Ecdsa> Create(int key_version, std::string_view public_key_der);
  ~Ecdsa();
  Ecdsa(const Ecdsa&) = delete;
  Ecdsa& operator=(const Ecdsa&) = delete;

  struct RequestParameters {
    std::string key;   // the cup2key value
    std::string hash;  // the cup2hreq value
  };
  // Starts a new exchange: a new nonce and the hash of `request_body`, which the proof of the
  // response must name.
  RequestParameters SignRequest(std::string_view request_body);

  // Whether `server_proof` proves `response_body` as the answer to the last signed request. A
  // proof in double quotes, or a weak ETag ("W/" then quotes), is taken without them. False before
  // any request was signed.
  bool ValidateResponse(std::string_view response_body, std::string_view server_proof) const;

 private:
  struct Key;
  Ecdsa(int key_version, std::unique_ptr<Key> key);

  int key_version_;
  std::unique_ptr<Key> key_;
  std::string request_hash_;  // raw SHA-256 of the last request
  std::string cup2key_;
};

}  // namespace client_update_protocol

#endif  // PLATFORM_UPDATER_CUP_ECDSA_H_
