#include "tunnel_host/command_texts.h"

#include <string>

#include "gtest/gtest.h"

namespace tunnel_host {
namespace {

constexpr char kPrefix[] = R"(/usr/bin/osascript -e 'do shell script "bash -c \"wg-quick down )";

TEST(CommandTextsTest, SharedFirstPieceIs64Bytes) {
  EXPECT_EQ(std::string(kPrefix).size(), 64u);
  for (const std::string& text :
       {ConnectCommand("/tmp/wg98.conf"), DisconnectCommand("/tmp/wg98.conf"),
        ReconnectCommand("/tmp/wg98.conf")}) {
    EXPECT_EQ(text.substr(0, 64), kPrefix);
    EXPECT_EQ(text.substr(64, 14), "/tmp/wg98.conf");
  }
}

TEST(CommandTextsTest, ConnectCommand) {
  std::string text = ConnectCommand("/tmp/wg98.conf");
  EXPECT_EQ(text, std::string(kPrefix) +
                      R"(/tmp/wg98.conf \" 2>&1; bash -c \"wg-quick up /tmp/wg98.conf \" 2>&1 " )"
                      R"(with administrator privileges with prompt )"
                      R"("Enter password to connect Velmora VPN"' )");
  EXPECT_EQ(text.size(), 64u + 14 + 32 + 108);
  EXPECT_EQ(text.substr(78, 32), R"( \" 2>&1; bash -c \"wg-quick up )");
}

TEST(CommandTextsTest, DisconnectCommand) {
  std::string text = DisconnectCommand("/tmp/wg98.conf");
  EXPECT_EQ(text, std::string(kPrefix) +
                      R"(/tmp/wg98.conf\" ; echo worked " with administrator privileges with )"
                      R"(prompt "Enter password to disconnect Velmora VPN"' )");
  EXPECT_EQ(text.size(), 64u + 14 + 105);
}

TEST(CommandTextsTest, ReconnectCommandHasATwoLinePrompt) {
  std::string text = ReconnectCommand("/tmp/wg98.conf");
  EXPECT_EQ(text,
            std::string(kPrefix) +
                R"(/tmp/wg98.conf \"; bash -c \"wg-quick up /tmp/wg98.conf \"; echo )"
                R"(worked " with administrator privileges with prompt )"
                "\"Velmora VPN is disconnected!\n Enter password to reconect Velmora VPN\"' ");
  EXPECT_EQ(text.size(), 64u + 14 + 27 + 147);
  EXPECT_EQ(text.substr(78, 27), R"( \"; bash -c \"wg-quick up )");
}

TEST(CommandTextsTest, PathIsPastedWhereverTheConfigurationIsNamed) {
  EXPECT_EQ(ConnectCommand("/x/a.conf"),
            std::string(kPrefix) + R"(/x/a.conf \" 2>&1; bash -c \"wg-quick up /x/a.conf \" 2>&1 )"
                                   R"(" with administrator privileges with prompt )"
                                   R"("Enter password to connect Velmora VPN"' )");
}

TEST(CommandTextsTest, TunnelProcessTest) {
  EXPECT_STREQ(kTunnelProcessTest, "ps -A | grep wireguard-go | grep -v grep");
}

}  // namespace
}  // namespace tunnel_host
