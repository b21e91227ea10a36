// The platform's encryptor of protected profile data (saved passwords, cookies, ...), keyed by a
// password it asks for the first time it needs its key. An empty password means that no key is
// available: nothing is encrypted or decrypted then, rather than using a key everyone could derive.
#ifndef PLATFORM_OS_CRYPT_OS_CRYPT_H_
#define PLATFORM_OS_CRYPT_OS_CRYPT_H_

#include <functional>
#include <string>
#include <string_view>

namespace os_crypt {

// Set once at start-up, before the first use of the encryptor.
using PasswordSource = std::function<std::string()>;
void SetPasswordSource(PasswordSource source);

// Asks the source on the first call only; later calls reuse that answer. Thread-safe.
bool IsEncryptionAvailable();

// "v10", a 12-byte nonce, the AES-256-GCM ciphertext and its 16-byte tag. False without a key.
bool EncryptString(std::string_view plaintext, std::string* ciphertext);
// False without a key, or when `ciphertext` was not made with this key or was altered.
bool DecryptString(std::string_view ciphertext, std::string* plaintext);

// Forgets the key, so the next use asks the source again.
void ResetStateForTesting();

}  // namespace os_crypt

#endif  // PLATFORM_OS_CRYPT_OS_CRYPT_H_
