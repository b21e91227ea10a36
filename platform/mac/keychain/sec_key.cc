/*
 * Makes P-256 key pairs with OpenSSL and, on request, stores them in a keychain.
 * SecKeyCreateRandomKey checks the attributes, generates the pair, encodes both halves as DER and
 * fills a KeyItem. A permanent key is added to the keychain before the SecKey is built, so the
 * caller gets one only if it was stored. Failures are reported through Fail and come back as null.
 */
#include "platform/mac/keychain/sec_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/mac/security/entitlements.h"

namespace security {
namespace {

// Replaces whatever *error held before. Success does not touch *error, so a reused variable can
// still hold an older failure; the returned pointer tells whether the call worked.
void Fail(std::optional<SecError>* error, OSStatus code, std::string description) {
  if (error)
    *error = SecError{code, std::move(description)};
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// DER of `key` by `encode` (i2d_PrivateKey or i2d_PUBKEY); empty on failure.
template <typename Encode>
std::vector<uint8_t> Der(EVP_PKEY* key, Encode encode) {
  // Given a null pointer, the i2d functions allocate the output themselves, so it has to be freed
  // here.
  unsigned char* der = nullptr;
  const int length = encode(key, &der);
  if (length <= 0)
    return {};
  std::vector<uint8_t> bytes(der, der + length);
  // The buffer may hold a private key, so it is wiped before it is freed.
  OPENSSL_clear_free(der, static_cast<size_t>(length));
  return bytes;
}

}  // namespace

SecKey::SecKey(crypto::KeyItem item, std::vector<uint8_t> public_key)
    : item_(std::move(item)), public_key_(std::move(public_key)) {}

SecKey::~SecKey() {
  // Freeing a vector leaves its bytes in memory, so this object's private key is overwritten
  // first.
  OPENSSL_cleanse(item_.private_key.data(), item_.private_key.size());
}

std::unique_ptr<SecAccessControl> SecAccessControlCreateWithFlags(std::string_view protection,
                                                                  uint64_t flags,
                                                                  std::optional<SecError>* error) {
  if (protection != kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly) {
    Fail(error, errSecParam, "unknown accessibility");
    return nullptr;
  }
  return std::make_unique<SecAccessControl>(SecAccessControl{std::string(protection), flags});
}

std::unique_ptr<SecKey> SecKeyCreateRandomKey(const crypto::AppleKeychain& keychain,
                                              const SecKeyAttributes& attributes,
                                              std::optional<SecError>* error) {
  if (attributes.key_type != kSecAttrKeyTypeECSECPrimeRandom ||
      attributes.key_size_in_bits != 256) {
    Fail(error, errSecParam, "only 256-bit elliptic-curve keys are supported");
    return nullptr;
  }
  // The order of the checks decides the code reported: with no enclave and an unentitled group the
  // answer is errSecNotAvailable. An empty token skips them all.
  if (!attributes.token_id.empty()) {
    if (attributes.token_id != kSecAttrTokenIDSecureEnclave) {
      Fail(error, errSecParam, "unknown token");
      return nullptr;
    }
    if (!IsSecureEnclaveAvailable()) {
      Fail(error, errSecNotAvailable, "no Secure Enclave");
      return nullptr;
    }
    if (attributes.access_group.empty() ||
        !RunningExecutableHasKeychainAccessGroup(attributes.access_group)) {
      Fail(error, errSecMissingEntitlement, "the access group is not entitled");
      return nullptr;
    }
  }
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
  crypto::KeyItem item;
  std::vector<uint8_t> public_key;
  if (key) {
    item.private_key =
        Der(key.get(), [](EVP_PKEY* k, unsigned char** out) { return i2d_PrivateKey(k, out); });
    public_key =
        Der(key.get(), [](EVP_PKEY* k, unsigned char** out) { return i2d_PUBKEY(k, out); });
  }
  // This covers a failed generation too, since both vectors are then still empty.
  if (item.private_key.empty() || public_key.empty()) {
    Fail(error, errSecAllocate, "key generation failed");
    return nullptr;
  }
  item.label = attributes.label;
  item.key_type = attributes.key_type;
  item.token_id = attributes.token_id;
  item.access_group = attributes.access_group;
  item.key_size_in_bits = attributes.key_size_in_bits;
  if (const auto& access = attributes.private_key_attributes.access_control) {
    item.protection = access->protection;
    item.access_control_flags = access->flags;
  }
  if (attributes.private_key_attributes.is_permanent) {
    if (const OSStatus status = keychain.AddKey(item); status != errSecSuccess) {
      // No SecKey owns the item yet, so no destructor would wipe it.
      OPENSSL_cleanse(item.private_key.data(), item.private_key.size());
      Fail(error, status, "the key could not be stored");
      return nullptr;
    }
  }
  return std::make_unique<SecKey>(std::move(item), std::move(public_key));
}

}  // namespace security
