/*
 * Checks ParseRunOptions through its public interface: one test reads back the fields of accepted
 * command lines, the other runs a table of bad ones and compares the exact error text. Changing
 * the wording of a message therefore means changing the table too.
 */
#include "tests/sandbox/run_options.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace sandbox {
namespace {

TEST(RunOptionsTest, ReadsEveryOption) {
  std::string error;
  std::optional<RunOptions> options =
      ParseRunOptions({"--pid", "--peer", "a", "--bind", "/x", "--peer", "b-2", "--bind", "/y",
                       "--timeout", "0", "--", "cmd", "--net", "--"},
                      &error);
  // Stops the test here on failure, since the lines below dereference the optional.
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->pid);
  EXPECT_TRUE(options->net);  // Implied by --peer.
  EXPECT_EQ(options->peers, (std::vector<std::string>{"a", "b-2"}));
  EXPECT_EQ(options->binds, (std::vector<std::string>{"/x", "/y"}));
  EXPECT_EQ(options->timeout_seconds, 0);
  // Everything after "--" belongs to COMMAND, options included.
  EXPECT_EQ(options->command, (std::vector<std::string>{"cmd", "--net", "--"}));

  // With no "--", the first word that is not an option starts the command, so the later --pid is
  // the command's own argument and `pid` keeps its default.
  options = ParseRunOptions({"true", "--pid"}, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_FALSE(options->pid);
  EXPECT_EQ(options->timeout_seconds, 600);
  EXPECT_EQ(options->command, (std::vector<std::string>{"true", "--pid"}));
}

TEST(RunOptionsTest, RejectsBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Among the edges covered are a missing value as against an empty one, and an 11-letter peer
  // name, one over the limit.
  const Case cases[] = {
      {{}, "no COMMAND given"},
      {{"--net", "--"}, "no COMMAND given"},
      {{"--peer"}, "--peer needs a value"},
      {{"--timeout"}, "--timeout needs a value"},
      {{"--timeout", "-1", "--", "x"}, "bad --timeout \"-1\" (whole seconds, 0 for none)"},
      {{"--timeout", "5s", "--", "x"}, "bad --timeout \"5s\" (whole seconds, 0 for none)"},
      {{"--timeout", "", "--", "x"}, "bad --timeout \"\" (whole seconds, 0 for none)"},
      {{"--peer", "a/b", "--", "x"}, "bad peer name \"a/b\" (1-10 of A-Z a-z 0-9 _ -)"},
      {{"--peer", "abcdefghijk", "--", "x"},
       "bad peer name \"abcdefghijk\" (1-10 of A-Z a-z 0-9 _ -)"},
      {{"--peer", "", "--", "x"}, "bad peer name \"\" (1-10 of A-Z a-z 0-9 _ -)"},
      {{"--peer", "a", "--peer", "a", "--", "x"}, "peer \"a\" given twice"},
      {{"--bind", "", "--", "x"}, "--bind needs a path"},
      {{"-n", "--", "x"}, "unknown option -n"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message from the previous case cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(ParseRunOptions(c.args, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // Ten letters is the longest name accepted, the other side of the 11-letter case above.
  EXPECT_TRUE(ParseRunOptions({"--peer", "abcdefghij", "--", "x"}, &error)) << error;
}

}  // namespace
}  // namespace sandbox
