/*
 * Compares the version texts and the output of both switch handlers with exact strings, and checks
 * the form of the product's web addresses. The handlers write to a FILE, so Captured gives them a
 * temporary one and reads it back, while their result travels through an out parameter.
 */
#include "branding/version_texts.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "branding/product_identity.h"

namespace branding {
namespace {

// Runs `step` with a temporary file as its output and returns what it wrote.
template <typename Step>
std::string Captured(Step step, std::optional<int>* result) {
  FILE* out = tmpfile();
  *result = step(out);
  std::string text;
  // The stream is positioned after the written text, so it must go back to the start before
  // reading.
  rewind(out);
  // The character is held in an int, because EOF has to stay distinct from all byte values.
  for (int c; (c = fgetc(out)) != EOF;)
    text.push_back(static_cast<char>(c));
  fclose(out);
  return text;
}

TEST(VersionTextsTest, ExactTexts) {
  EXPECT_EQ(BrowserVersionText(), std::string("Velmora 129.0.6668.1 \n"));
  EXPECT_EQ(HeadlessVersionText(), std::string("Velmora 129.0.6668.1\n"));
  EXPECT_EQ(ImageSearchSource(), "Velmora 129.0.6668.1 (Official) Mac OS X");
  EXPECT_EQ(UiToolkitApplicationName(), "Velmora");
  EXPECT_STREQ(kChannelName, "");
  EXPECT_FALSE(IsExtendedStableChannel());
}

// The browser answers even when a process type is given, which the row with "--type=renderer" pins
// down. A bare "version" is an argument and not a switch, so it prints nothing.
TEST(VersionTextsTest, BrowserVersionSwitch) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<int> result;
    std::string output;
  } cases[] = {
      {{"Velmora", "--version"}, 0, "Velmora 129.0.6668.1 \n"},
      {{"Velmora", "--type=renderer", "--version"}, 0, "Velmora 129.0.6668.1 \n"},
      {{"Velmora"}, std::nullopt, ""},
      {{"Velmora", "version"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    base::CommandLine command_line(c.argv);
    std::optional<int> result;
    const std::string output =
        Captured([&](FILE* out) { return HandleBrowserVersionSwitch(command_line, out); }, &result);
    EXPECT_EQ(result, c.result) << c.argv.size();
    EXPECT_EQ(output, c.output) << c.argv.size();
  }
}

TEST(VersionTextsTest, HeadlessVersionSwitch) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<int> result;
    std::string output;
  } cases[] = {
      {{"headless_shell", "--version"}, 0, "Velmora 129.0.6668.1\n"},
      // A child process of the headless shell does not answer the switch.
      {{"headless_shell", "--type=gpu-process", "--version"}, std::nullopt, ""},
      {{"headless_shell"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Built afresh for each row because the handler appends to it; a shared one would already hold
    // the switch that the last check looks for.
    base::CommandLine command_line(c.argv);
    std::optional<int> result;
    const std::string output = Captured(
        [&](FILE* out) { return HandleHeadlessVersionSwitch(&command_line, out); }, &result);
    EXPECT_EQ(result, c.result) << c.argv.size();
    EXPECT_EQ(output, c.output) << c.argv.size();
    // Checked for all rows, including those that return nullopt.
    EXPECT_TRUE(command_line.HasSwitch("use-mock-keychain"));
  }
}

TEST(ProductIdentityTest, ProductWebPagesAreSecureOriginsWithoutPath) {
  // The addresses must be a scheme and a host alone; even a trailing slash fails the search for
  // "/", "?" and "#".
  for (const char* url : {kHelpCenterUrl, kAccountSignInUrl, kAccountManagementUrl,
                          kPasswordManagerUrl, kActivityUrl, kHomePageUrl}) {
    const std::string text = url;
    ASSERT_EQ(text.rfind("https://", 0), 0u) << text;
    const std::string host = text.substr(8);
    EXPECT_FALSE(host.empty()) << text;
    EXPECT_EQ(host.find_first_of("/?#"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace branding
