/*
 * Makes the values that go out with an update request and checks the signed proof that comes back.
 * SignRequest stores the request's hash and the key version with its nonce; ValidateResponse needs
 * both, so it has to follow the SignRequest of the same exchange. A later SignRequest overwrites
 * them and ends the earlier exchange. Keys enter through ParseP256PublicKey, whether they are
 * being decoded from base64 or used to create an Ecdsa.
 */
#include "platform/updater/cup_ecdsa.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <cstring>
#include <vector>

#include "platform/base/string_util.h"

namespace client_update_protocol {
namespace {

std::string Sha256(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof(digest));
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Two digits make one byte: "1f" gives 1 * 16 + 15 = 31. An odd length or a character that is no
// hex digit gives nullopt, but empty text gives an empty string, so callers that need bytes must
// test for that themselves.
std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0)
    return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = base::HexDigitToInt(text[i]);
    const int low = base::HexDigitToInt(text[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// base64url without padding, so the nonce needs no escaping in a query.
std::string RandomNonce() {
  // 32 bytes encode to 44 base64 characters, the last of them a pad, so the nonce has 43. The
  // buffer also has to hold the zero that EVP_EncodeBlock writes after the text.
  unsigned char random[32];
  if (RAND_bytes(random, sizeof(random)) != 1)
    return "";
  unsigned char encoded[64];
  const int length = EVP_EncodeBlock(encoded, random, sizeof(random));
  std::string nonce(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
  for (char& c : nonce) {
    if (c == '+')
      c = '-';
    else if (c == '/')
      c = '_';
  }
  while (!nonce.empty() && nonce.back() == '=')
    nonce.pop_back();
  return nonce;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using UniquePkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

UniquePkey ParseP256PublicKey(std::string_view der) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(der.data());
  UniquePkey key(d2i_PUBKEY(nullptr, &data, static_cast<long>(der.size())));
  // d2i_PUBKEY moves data past what it parsed. Comparing it with the end of the input refuses a
  // valid key with extra bytes after it.
  if (!key || data != reinterpret_cast<const unsigned char*>(der.data()) + der.size() ||
      EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_EC) {
    return nullptr;
  }
  char group[64] = {};
  size_t group_length = 0;
  // Other curves are EC keys as well, so the key type alone does not settle it; OpenSSL's name for
  // P-256 is prime256v1.
  if (EVP_PKEY_get_group_name(key.get(), group, sizeof(group), &group_length) != 1 ||
      std::strcmp(group, "prime256v1") != 0) {
    return nullptr;
  }
  return key;
}

// Strips the quotes an ETag carries, and the weak marker.
std::string_view Unquoted(std::string_view proof) {
  // The weak marker stands outside the quotes and has to go first: W/"ab" becomes "ab" and then
  // ab. A quote at one end only is left in place, and the hex parsing then refuses it.
  if (proof.substr(0, 2) == "W/")
    proof.remove_prefix(2);
  if (proof.size() >= 2 && proof.front() == '"' && proof.back() == '"')
    proof = proof.substr(1, proof.size() - 2);
  return proof;
}

}  // namespace

// Defined here so that the header needs no OpenSSL types.
struct Ecdsa::Key {
  UniquePkey pkey;
};

std::optional<std::string> DecodePublicKey(std::string_view base64) {
  if (base64.empty() || base64.size() % 4 != 0)
    return std::nullopt;
  // Four characters decode to three bytes, and EVP_DecodeBlock writes the full three even for a
  // padded group.
  std::vector<unsigned char> decoded(base64.size() / 4 * 3);
  const int length =
      EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                      static_cast<int>(base64.size()));
  if (length < 0)
    return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes; more than two pads is no base64.
  const size_t last = base64.find_last_not_of('=');
  const size_t padding = last == std::string_view::npos ? base64.size() : base64.size() - last - 1;
  if (padding > 2 || padding >= static_cast<size_t>(length))
    return std::nullopt;
  // For example, 8 characters ending in two pads decode to length 6, of which 4 are real bytes.
  const size_t size = static_cast<size_t>(length) - padding;
  std::string der(reinterpret_cast<const char*>(decoded.data()), size);
  if (!ParseP256PublicKey(der))
    return std::nullopt;
  return der;
}

Ecdsa::Ecdsa(int key_version, std::unique_ptr<Key> key)
    : key_version_(key_version), key_(std::move(key)) {}

// The destructor has to be defined after Key, because unique_ptr can delete only a complete type.
Ecdsa::~Ecdsa() = default;

std::unique_ptr<Ecdsa> Ecdsa::Create(int key_version, std::string_view public_key_der) {
  UniquePkey pkey = ParseP256PublicKey(public_key_der);
  if (!pkey)
    return nullptr;
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<Ecdsa>(
      new Ecdsa(key_version, std::make_unique<Key>(Key{std::move(pkey)})));
}

Ecdsa::RequestParameters Ecdsa::SignRequest(std::string_view request_body) {
  request_hash_ = Sha256(request_body);
  cup2key_ = std::to_string(key_version_) + ":" + RandomNonce();
  return {cup2key_, Hex(request_hash_)};
}

bool Ecdsa::ValidateResponse(std::string_view response_body, std::string_view server_proof) const {
  // cup2key_ stays empty until the first SignRequest.
  if (cup2key_.empty())
    return false;
  const std::string_view proof = Unquoted(server_proof);
  const size_t colon = proof.find(':');
  if (colon == std::string_view::npos)
    return false;
  const std::optional<std::string> signature = FromHex(proof.substr(0, colon));
  const std::optional<std::string> request_hash = FromHex(proof.substr(colon + 1));
  // The proof must answer the request this client sent, not another one.
  if (!signature || signature->empty() || !request_hash || *request_hash != request_hash_)
    return false;

  // The order and the form must match what the server signed: both hashes as raw digests, not hex,
  // then the cup2key text.
  const std::string signed_data = request_hash_ + Sha256(response_body) + cup2key_;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr)
    return false;
  // Only 1 means a valid signature; OpenSSL reports a mismatch or an error with other values, and
  // both end as false. The result is kept in a variable so that the context is freed on either
  // outcome.
  const bool valid =
      EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key_->pkey.get()) == 1 &&
      EVP_DigestVerify(
          context, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
          reinterpret_cast<const unsigned char*>(signed_data.data()), signed_data.size()) == 1;
  EVP_MD_CTX_free(context);
  return valid;
}

}  // namespace client_update_protocol
