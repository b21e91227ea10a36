// The CUP key pairs of the test update server. Test code only: no build of the product trusts
// them unless a test hands their public halves to it.
#ifndef TESTS_TOOLS_UPDATE_SERVER_TEST_KEYS_H_
#define TESTS_TOOLS_UPDATE_SERVER_TEST_KEYS_H_

namespace update_server_testing {

// Stands for the product's own server key (key version 1).
inline constexpr char kOwnServerTestPublicKey[] =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEf7SvYp9wibGsWQj+EP3TZq0xIbenpODDh8QR4pUcS9U67tAQSLRkWlkg"
    "e57AvK4AHCu8Yq3dhgSRJAm3xaBbcQ==";
inline constexpr char kOwnServerTestPrivateKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg/FcxEh/paF1qNecC\n"
    "GWPzHgCR57nbj3666dg1rWTCR6ahRANCAAR/tK9in3CJsaxZCP4Q/dNmrTEht6ek\n"
    "4MOHxBHilRxL1Tru0BBItGRaWSB7nsC8rgAcK7xird2GBJEkCbfFoFtx\n"
    "-----END PRIVATE KEY-----\n";

// Stands for the platform's key (key version 14).
inline constexpr char kDefaultTestPublicKey[] =
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEmhkeU3qzuVc+7Goih9EIwEIaVZBAcBbR7b2tZBv18dicxCHaovAdadXN"
    "Pxf0kVwA1lqNsYiZ4oM1PJ0tH/F8mA==";
inline constexpr char kDefaultTestPrivateKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgrkOlKNSgMilenpqK\n"
    "P+pn8eBWmm/cHZDMmPSKGWhBg9ShRANCAASaGR5TerO5Vz7saiKH0QjAQhpVkEBw\n"
    "FtHtva1kG/Xx2JzEIdqi8B1p1c0/F/SRXADWWo2xiJnigzU8nS0f8XyY\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace update_server_testing

#endif  // TESTS_TOOLS_UPDATE_SERVER_TEST_KEYS_H_
