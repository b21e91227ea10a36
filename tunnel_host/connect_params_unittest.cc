#include "tunnel_host/connect_params.h"

#include <string>

#include "gtest/gtest.h"
#include "tunnel_host/test_util.h"

namespace tunnel_host {
namespace {

using nlohmann::json;

json GoodParams() {
  return {{"wgPrivateKey", kTestPrivateKey},
          {"ipV4", "10.8.0.2"},
          {"ipV6", "fd00:8::2"},
          {"hostPublicKey", kTestPublicKey},
          {"host", "10.200.1.2"},
          {"port", 51820},
          {"address", "a"},
          {"sessionId", 7},
          {"nodeAddress", "n"}};
}

ParamsStatus Read(const json& params, ConnectParams* out = nullptr) {
  ConnectParams ignored;
  return ReadConnectParams(params, out ? out : &ignored);
}

TEST(ConnectParamsTest, ReadsEveryMember) {
  ConnectParams params;
  ASSERT_EQ(Read(GoodParams(), &params), ParamsStatus::kOk);
  EXPECT_EQ(params.wg_private_key, kTestPrivateKey);
  EXPECT_EQ(params.host_public_key, kTestPublicKey);
  EXPECT_EQ(params.ip_v4, "10.8.0.2");
  EXPECT_EQ(params.ip_v6, "fd00:8::2");
  EXPECT_EQ(params.host, "10.200.1.2");
  EXPECT_EQ(params.port, 51820);
  EXPECT_EQ(params.address, "a");
  EXPECT_EQ(params.session_id, 7);
  EXPECT_EQ(params.node_address, "n");
}

TEST(ConnectParamsTest, MissingOrMistypedMembersAreTypeErrors) {
  EXPECT_EQ(Read(json::array()), ParamsStatus::kWrongType);
  EXPECT_EQ(Read("params"), ParamsStatus::kWrongType);
  EXPECT_EQ(Read(json::object()), ParamsStatus::kWrongType);
  for (const char* member : {"wgPrivateKey", "ipV4", "ipV6", "hostPublicKey", "host", "port",
                             "address", "sessionId", "nodeAddress"}) {
    json params = GoodParams();
    params.erase(member);
    EXPECT_EQ(Read(params), ParamsStatus::kWrongType) << member << " missing";
    params[member] = nullptr;
    EXPECT_EQ(Read(params), ParamsStatus::kWrongType) << member << " null";
    params[member] = json::array({1});
    EXPECT_EQ(Read(params), ParamsStatus::kWrongType) << member << " array";
  }
  json params = GoodParams();
  params["port"] = "51820";
  EXPECT_EQ(Read(params), ParamsStatus::kWrongType);
  params = GoodParams();
  params["host"] = 5;
  EXPECT_EQ(Read(params), ParamsStatus::kWrongType);
}

TEST(ConnectParamsTest, TypeErrorsWinOverInvalidValues) {
  json params = GoodParams();
  params["ipV4"] = "nonsense";
  params.erase("nodeAddress");
  EXPECT_EQ(Read(params), ParamsStatus::kWrongType);
}

TEST(ConnectParamsTest, IntegerConversion) {
  struct Case {
    json value;
    int32_t expected;
  } cases[] = {
      {443.9, 443},
      {true, 1},
      {1.0, 1},
      {65535, 65535},
      // The low 32 bits of a wider integer.
      {json(4294967296LL + 443), 443},
      {json(uint64_t{18446744073709551615ULL}), -1},
  };
  for (const Case& c : cases) {
    ConnectParams params;
    json request = GoodParams();
    request["sessionId"] = c.value;
    ASSERT_EQ(Read(request, &params), ParamsStatus::kOk) << c.value;
    EXPECT_EQ(params.session_id, c.expected) << c.value;
  }
  json request = GoodParams();
  request["sessionId"] = -2.7;
  ConnectParams params;
  ASSERT_EQ(Read(request, &params), ParamsStatus::kOk);
  EXPECT_EQ(params.session_id, -2);
  // Beyond the 32-bit range a fraction has no defined conversion.
  request["sessionId"] = 1e12;
  EXPECT_EQ(Read(request), ParamsStatus::kInvalid);
}

TEST(ConnectParamsTest, HostileAndMalformedValuesAreInvalid) {
  struct Case {
    const char* member;
    json value;
  } cases[] = {
      {"wgPrivateKey", std::string(kTestPrivateKey) + "\nPostUp = touch /tmp/owned"},
      {"wgPrivateKey", std::string(kTestPrivateKey).substr(1)},          // 43 characters
      {"wgPrivateKey", std::string(kTestPrivateKey) + "A"},              // 45 characters
      {"wgPrivateKey", "eM5Gl7rYbTM5eyYVpR+7NbMrQAv/T8bjR5vPQXImjUMA"},  // no padding
      {"wgPrivateKey", "eM5Gl7rYbTM5eyYVpR-7NbMrQAv/T8bjR5vPQXImjUM="},  // URL alphabet
      {"wgPrivateKey", "eM5Gl7rYbTM5eyYVpR+7NbMrQAv/T8bjR5vPQXImjUN="},  // bits past 32 bytes
      {"hostPublicKey", "mmXrp/DSHcWiHRLudhrh0+a1A1SsPwRla5IX/F3gcU=="},
      {"hostPublicKey", ""},
      {"ipV4", "10.8.0.2/32"},
      {"ipV4", "10.8.0.256"},
      {"ipV4", "10.8.0"},
      {"ipV4", "fd00::2"},
      {"ipV4", "10.8.0.2\nPostUp = id"},
      {"ipV6", "fd00:8::2/128"},
      {"ipV6", "10.8.0.2"},
      {"ipV6", "fd00:8::2%eth0"},
      {"host", "vpn example.com"},
      {"host", "vpn\".example.com"},
      {"host", "vpn.example.com\nPostUp = id"},
      {"host", "vpn;id"},
      {"host", "-vpn.example.com"},
      {"host", "vpn..example.com"},
      {"host", ""},
      {"host", "[10.200.1.2]"},
      {"host", "[fd00::1"},
      {"host", "[]"},
      {"host", std::string(64, 'a') + ".com"},
      {"port", 0},
      {"port", 70000},
      {"port", -1},
      {"port", false},
      {"port", 0.5},
  };
  for (const Case& c : cases) {
    json params = GoodParams();
    params[c.member] = c.value;
    EXPECT_EQ(Read(params), ParamsStatus::kInvalid) << c.member << " = " << c.value;
  }
}

TEST(ConnectParamsTest, AcceptedHostsAndPorts) {
  struct Case {
    const char* member;
    json value;
  } cases[] = {
      {"host", "vpn-1.example.com"},
      {"host", "fd00::1"},
      {"host", "[fd00::1]"},
      {"host", "localhost"},
      {"host", "192.0.2.1"},
      {"port", 1},
      {"port", 65535},
      {"port", 443.9},
      {"port", true},
      {"address", "ünïcode"},
      // The status members never reach the configuration; JSON escapes what needs it.
      {"address", "a\x7f"},
      {"address", "a\nb"},
      {"nodeAddress", "\t"},
      {"ipV6", "::ffff:10.8.0.2"},
  };
  for (const Case& c : cases) {
    json params = GoodParams();
    params[c.member] = c.value;
    EXPECT_EQ(Read(params), ParamsStatus::kOk) << c.member << " = " << c.value;
  }
}

TEST(ConnectParamsTest, WireGuardKeys) {
  EXPECT_TRUE(IsWireGuardKey(kTestPrivateKey));
  EXPECT_TRUE(IsWireGuardKey("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="));
  EXPECT_TRUE(IsWireGuardKey("//////////////////////////////////////////8="));
  EXPECT_FALSE(IsWireGuardKey("//////////////////////////////////////////9="));
}

TEST(ConnectParamsTest, ConfigurationFileHasTenLines) {
  ConnectParams params;
  ASSERT_EQ(Read(GoodParams(), &params), ParamsStatus::kOk);
  EXPECT_EQ(ConfigFileText(params, 40123), kTestConfigText);
}

TEST(ConnectParamsTest, PortIsWrittenAfterConversion) {
  for (auto [value, line] : {std::pair<json, std::string>{443.9, "Endpoint = h:443\n"},
                             std::pair<json, std::string>{true, "Endpoint = h:1\n"}}) {
    json request = GoodParams();
    request["host"] = "h";
    request["port"] = value;
    ConnectParams params;
    ASSERT_EQ(Read(request, &params), ParamsStatus::kOk);
    EXPECT_NE(ConfigFileText(params, 0).find("\n" + line), std::string::npos) << value;
  }
}

TEST(ConnectParamsTest, StatusTextIsCompactAndSorted) {
  ConnectParams params;
  ASSERT_EQ(Read(GoodParams(), &params), ParamsStatus::kOk);
  EXPECT_EQ(StatusText(params),
            R"({"address":"a","interface":"wg98","nodeAddress":"n","sessionId":7})");
  params.session_id = -42;
  params.address = "q\"uote/ü";
  EXPECT_EQ(StatusText(params),
            R"({"address":"q\"uote/ü","interface":"wg98","nodeAddress":"n","sessionId":-42})");
  params.address = "\x7f\n";
  EXPECT_EQ(
      StatusText(params),
      "{\"address\":\"\x7f\\n\",\"interface\":\"wg98\",\"nodeAddress\":\"n\",\"sessionId\":-42}");
}

}  // namespace
}  // namespace tunnel_host
