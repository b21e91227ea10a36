/*
 * Wraps the EVP block functions, adding the size limits that their int lengths need and the
 * strictness that decoding lacks.
 */
#include "platform/crypto/base64.h"

#include <openssl/evp.h>

#include <climits>

namespace base {

std::string Base64Encode(std::span<const uint8_t> input) {
  // Four characters for each started group of three bytes: 4 bytes give 4 * (6 / 3) = 8.
  std::string output(4 * ((input.size() + 2) / 3), '\0');
  if (input.size() > INT_MAX / 2)
    return std::string();
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(output.data()), input.data(),
                                      static_cast<int>(input.size()));
  output.resize(static_cast<size_t>(written));
  return output;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view input) {
  if (input.size() % 4 != 0 || input.size() > INT_MAX)
    return std::nullopt;
  // EVP_DecodeBlock skips blanks and ignores what follows padding; the whole-input rule is ours.
  size_t padding = 0;
  // Counts two at most, so the extra "=" in "Z===" reaches the loop below and is refused there.
  while (padding < 2 && padding < input.size() && input[input.size() - 1 - padding] == '=')
    ++padding;
  for (size_t i = 0; i + padding < input.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(input[i]);
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
          c == '/')) {
      return std::nullopt;
    }
  }
  std::vector<uint8_t> output(input.size() / 4 * 3);
  const int decoded =
      EVP_DecodeBlock(output.data(), reinterpret_cast<const unsigned char*>(input.data()),
                      static_cast<int>(input.size()));
  if (decoded < 0)
    return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: "Zg==" decodes to 3, and taking off 2 leaves the
  // single "f".
  output.resize(static_cast<size_t>(decoded) - padding);
  return output;
}

}  // namespace base
