/*
 * Checks the protocol client against proofs made with a test private key whose public half the
 * client holds. A genuine proof is accepted bare and in both ETag forms, then damaged in one
 * respect at a time. The second test feeds the key decoder text that fails at different stages.
 */
#include "platform/updater/cup_ecdsa.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/update_server/loopback_update_server.h"
#include "tests/tools/update_server/test_keys.h"

namespace client_update_protocol {
namespace {

using update_server_testing::kOwnServerTestPrivateKey;
using update_server_testing::kOwnServerTestPublicKey;

TEST(CupEcdsaTest, AcceptsOnlyTheProofOfThisRequestAndResponse) {
  const std::optional<std::string> key = DecodePublicKey(kOwnServerTestPublicKey);
  ASSERT_TRUE(key);
  std::unique_ptr<Ecdsa> signer = Ecdsa::Create(1, *key);
  ASSERT_TRUE(signer);
  // No request has been signed yet, so any proof is refused.
  EXPECT_FALSE(signer->ValidateResponse("{}", "00:00"));

  const Ecdsa::RequestParameters cup = signer->SignRequest("request");
  EXPECT_EQ(cup.key.compare(0, 2, "1:"), 0);
  // The hash depends on the body alone, so it can be a constant; the nonce in cup.key differs from
  // run to run.
  EXPECT_EQ(cup.hash, "1f58b9145b24d108d7ac38887338b3ea3229833b9c1e418250343f907bfd1047");
  const std::string proof =
      update_server_testing::MakeServerProof(kOwnServerTestPrivateKey, "request", "{}", cup.key);
  const std::string signature = proof.substr(0, proof.find(':'));

  EXPECT_TRUE(signer->ValidateResponse("{}", proof));
  EXPECT_TRUE(signer->ValidateResponse("{}", "\"" + proof + "\""));
  EXPECT_TRUE(signer->ValidateResponse("{}", "W/\"" + proof + "\""));
  // These fail at different points: no colon, an empty half, a hash other than the stored one,
  // broken hex, or a signature that does not verify. The last keeps its single quote, which is no
  // hex digit.
  const std::string refused[] = {
      "",
      ":",
      signature,
      signature + ":",
      ":" + cup.hash,
      signature + ":" + std::string(64, '0'),  // another request
      signature + "00:" + cup.hash,            // damaged signature
      signature.substr(2) + ":" + cup.hash,
      "zz" + signature.substr(2) + ":" + cup.hash,
      "\"" + proof,
  };
  for (const std::string& bad : refused) {
    EXPECT_FALSE(signer->ValidateResponse("{}", bad)) << bad;
  }
  // One added space changes the response hash, and with it the signed data.
  EXPECT_FALSE(signer->ValidateResponse("{} ", proof));

  // A new request makes the old proof worthless.
  signer->SignRequest("request");
  // The body is the same, so the request hash still matches; the new nonce is what makes the
  // signature fail.
  EXPECT_FALSE(signer->ValidateResponse("{}", proof));
}

TEST(CupEcdsaTest, OnlyBase64OfAP256PublicKeyDecodes) {
  EXPECT_TRUE(DecodePublicKey(update_server_testing::kDefaultTestPublicKey));
  const std::string key = kOwnServerTestPublicKey;
  // "====" has a valid length but is all padding, while key.substr(1) has a length that is no
  // multiple of four.
  const std::string refused[] = {
      "", "====", key.substr(0, 120), key + "AAAA", key.substr(1), "not base64 at all!",
  };
  for (const std::string& bad : refused) {
    EXPECT_FALSE(DecodePublicKey(bad)) << bad;
  }
  EXPECT_FALSE(Ecdsa::Create(1, "garbage"));
}

}  // namespace
}  // namespace client_update_protocol
