// The update_request tool against the loopback server, whose test keys this build does not trust.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

#include "tests/tools/update_server/loopback_update_server.h"

namespace {

// The status stays -1 when the tool could not be started or did not exit normally.
struct Output {
  int status = -1;
  std::string text;
};

// The command goes through the shell, which splits `arguments` at spaces, so an empty string
// passes no URL. Only standard output is captured.
Output RunTool(const std::string& arguments) {
  Output output;
  FILE* pipe = popen((std::string(UPDATE_REQUEST_BINARY) + " " + arguments).c_str(), "r");
  if (pipe == nullptr)
    return output;
  char buffer[256];
  size_t got;
  // Reading to the end before pclose keeps the tool from blocking on a full pipe.
  while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output.text.append(buffer, got);
  const int status = pclose(pipe);
  output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST(UpdateRequestToolTest, PrintsTheResultOfOneSignedRequest) {
  update_server_testing::LoopbackUpdateServer server;
  ASSERT_NE(server.port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/update";

  Output output = RunTool(url);
  // With a non-zero result the tool prints no body, so this line is the whole output.
  EXPECT_EQ(output.text, "result: -10000\n");
  EXPECT_EQ(output.status, 1);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body, "<request/>");
  // Taken by the server from the number before the colon in the cup2key query value.
  EXPECT_EQ(server.requests()[0].key_version, 14);

  output = RunTool("");
  EXPECT_EQ(output.text, "result: -10002\n");
}

}  // namespace
