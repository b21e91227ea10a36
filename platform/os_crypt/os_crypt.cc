/*
 * Derives one AES key from the source's password and uses it to seal and open strings laid out as
 * prefix, nonce, ciphertext and tag. The key sits in process-wide state behind a lock; GetKey
 * fills it on first use and hands out copies, which callers wipe when done. Crypt does the cipher
 * work in both directions, while the public functions build or take apart the layout around it.
 */
#include "platform/os_crypt/os_crypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/crypto/random.h"

namespace os_crypt {
namespace {

constexpr char kVersionPrefix[] = "v10";
// Leaves out the terminating null, so the prefix takes 3 bytes.
constexpr size_t kPrefixSize = sizeof(kVersionPrefix) - 1;
// The default IV length of GCM in OpenSSL, so Crypt need not set one.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Data already encrypted can be read only while the salt, the iteration count and the password
// stay the same.
constexpr char kSalt[] = "velmora safe storage";
constexpr int kIterations = 1003;

using Key = std::array<uint8_t, 32>;

struct State {
  std::mutex lock;
  PasswordSource source;
  bool asked = false;
  std::optional<Key> key;
};

State& GetState() {
  // Never destroyed, so it remains usable while other static objects are torn down at exit.
  static State* state = new State;
  return *state;
}

// The key, derived on first use; nullopt when the password was empty or derivation failed.
std::optional<Key> GetKey() {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.asked) {
    // Set whatever the outcome: an empty password or failed derivation is remembered too, and the
    // source is not asked again. The source runs with the lock held, so it must not call back into
    // this encryptor.
    state.asked = true;
    std::string password = state.source ? state.source() : std::string();
    Key key;
    if (!password.empty() && password.size() <= INT_MAX &&
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(kSalt), sizeof(kSalt) - 1,
                          kIterations, EVP_sha256(), static_cast<int>(key.size()),
                          key.data()) == 1) {
      state.key = key;
    }
    OPENSSL_cleanse(password.data(), password.size());
    OPENSSL_cleanse(key.data(), key.size());
  }
  return state.key;
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Encrypts or decrypts `input` into `output` (same size) with AES-256-GCM.
bool Crypt(bool encrypt,
           const Key& key,
           const uint8_t* nonce,
           std::string_view input,
           uint8_t* output,
           uint8_t* tag) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> context(EVP_CIPHER_CTX_new());
  int length = 0;
  if (!context || input.size() > INT_MAX ||
      EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce,
                        encrypt ? 1 : 0) != 1 ||
      EVP_CipherUpdate(context.get(), output, &length,
                       reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1) {
    return false;
  }
  // When decrypting, the expected tag must be in place before the final step, which checks it.
  if (!encrypt && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1) {
    return false;
  }
  int final_length = 0;
  if (EVP_CipherFinal_ex(context.get(), output + length, &final_length) != 1)
    return false;
  // When encrypting, the tag exists only after the final step.
  return !encrypt || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
}

}  // namespace

void SetPasswordSource(PasswordSource source) {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  // Does not clear `asked`, so a source set after the first use has no effect until the state is
  // reset.
  state.source = std::move(source);
}

bool IsEncryptionAvailable() {
  return GetKey().has_value();
}

bool EncryptString(std::string_view plaintext, std::string* ciphertext) {
  std::optional<Key> key = GetKey();
  if (!key)
    return false;
  // A 5-byte plaintext gives 3 + 12 + 5 + 16 = 36 bytes.
  std::string output(kPrefixSize + kNonceSize + plaintext.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(output.data());
  output.replace(0, kPrefixSize, kVersionPrefix);
  uint8_t* nonce = bytes + kPrefixSize;
  // The nonce is drawn first and anew for each call, because GCM must not repeat one under the
  // same key.
  const bool ok = crypto::RandBytes({nonce, kNonceSize}) &&
                  Crypt(/*encrypt=*/true, *key, nonce, plaintext, nonce + kNonceSize,
                        nonce + kNonceSize + plaintext.size());
  OPENSSL_cleanse(key->data(), key->size());
  if (!ok)
    return false;
  *ciphertext = std::move(output);
  return true;
}

bool DecryptString(std::string_view ciphertext, std::string* plaintext) {
  // Guarantees at least 31 bytes, so the subtractions below cannot wrap. Input that fails here
  // does not cause the password to be asked for.
  if (ciphertext.size() < kPrefixSize + kNonceSize + kTagSize ||
      ciphertext.substr(0, kPrefixSize) != kVersionPrefix) {
    return false;
  }
  std::optional<Key> key = GetKey();
  if (!key)
    return false;
  std::array<uint8_t, kNonceSize> nonce;
  std::array<uint8_t, kTagSize> tag;
  ciphertext.copy(reinterpret_cast<char*>(nonce.data()), kNonceSize, kPrefixSize);
  ciphertext.copy(reinterpret_cast<char*>(tag.data()), kTagSize, ciphertext.size() - kTagSize);
  // Of 36 bytes, the 5 from offset 15 are the body.
  const std::string_view body = ciphertext.substr(
      kPrefixSize + kNonceSize, ciphertext.size() - kPrefixSize - kNonceSize - kTagSize);
  std::string output(body.size(), '\0');
  const bool ok = Crypt(/*encrypt=*/false, *key, nonce.data(), body,
                        reinterpret_cast<uint8_t*>(output.data()), tag.data());
  OPENSSL_cleanse(key->data(), key->size());
  if (!ok) {
    // GCM writes out plaintext before the tag is checked, so the unverified bytes are wiped and
    // the caller's string stays untouched.
    OPENSSL_cleanse(output.data(), output.size());
    return false;
  }
  *plaintext = std::move(output);
  return true;
}

void ResetStateForTesting() {
  State& state = GetState();
  std::lock_guard<std::mutex> hold(state.lock);
  // Wiped first, since resetting the optional does not clear its bytes. The source is kept.
  if (state.key)
    OPENSSL_cleanse(state.key->data(), state.key->size());
  state.key.reset();
  state.asked = false;
}

}  // namespace os_crypt
