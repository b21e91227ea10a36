/*
 * Exercises the rendezvous server, the named channels and the app shim listener through a
 * bootstrap domain rooted in a fresh temporary folder. Most named-channel tests install a table of
 * calls in which check-in and look-up stay real while the queue limit and the random source are
 * replaced. A test creates a server end, keeps the returned right alive, and then asks as a client
 * whether the name can be reached. Failures are judged by an invalid right together with the exact
 * log lines.
 */
#include "branding/bootstrap_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "branding/derived_names.h"
#include "branding/scoped_app_for_testing.h"
#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/crypto/md5.h"

namespace branding {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// These are globals because BootstrapCalls holds plain function pointers, which cannot carry
// captured state. SetUp resets both, so one test's values do not reach the next.
int g_queue_limit = 0;
bool g_queue_limit_fails = false;

// The limit is recorded even when failure is forced. In that case && stops before SetQueueLimit,
// so the right itself is left untouched.
bool RecordQueueLimit(bootstrap::ReceiveRight* right, int messages) {
  g_queue_limit = messages;
  return !g_queue_limit_fails && right->SetQueueLimit(messages);
}

// Makes generated names predictable: eight bytes become 01 to 08, which is 0x0807060504030201, or
// 578437695752307201 in decimal.
bool CountingBytes(std::span<uint8_t> output) {
  for (size_t i = 0; i < output.size(); ++i)
    output[i] = static_cast<uint8_t>(i + 1);
  return true;
}
bool NoBytes(std::span<uint8_t>) {
  return false;
}

// Check-in and look-up are the real ones, so a name created through this table can be reached by
// Reachable.
constexpr BootstrapCalls kRecordingCalls = {&bootstrap::CheckIn, &bootstrap::LookUp,
                                            &RecordQueueLimit, &CountingBytes};
constexpr BootstrapCalls kNoRandomCalls = {&bootstrap::CheckIn, &bootstrap::LookUp,
                                           &RecordQueueLimit, &NoBytes};

class BootstrapServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    domains_.emplace(temp_dir_.GetPath() / "bootstrap");
    std::filesystem::create_directories(temp_dir_.GetPath() / "bootstrap");
    g_queue_limit = 0;
    g_queue_limit_fails = false;
  }
  void TearDown() override {
    // The real calls come back first, then the domain root is dropped while its folder still
    // exists; temp_dir_ is destroyed only after TearDown.
    SetBootstrapCallsForTesting(nullptr);
    domains_.reset();
  }

  // Whether a client can reach `name`.
  static bool Reachable(const std::string& name) {
    // A successful look-up hands over a descriptor that must be closed, or each check would leak
    // one.
    int fd = -1;
    if (bootstrap::LookUp(name, &fd) != bootstrap::BOOTSTRAP_SUCCESS)
      return false;
    close(fd);
    return true;
  }

  base::ScopedTempDir temp_dir_;
  std::optional<bootstrap::ScopedDomainRootForTesting> domains_;
};

// The server checks in under its own process id and a child finds it under its parent's.
TEST_F(BootstrapServicesTest, RendezvousServerAndChild) {
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  std::unique_ptr<MachPortRendezvousServer> server = MachPortRendezvousServer::Create();
  ASSERT_TRUE(server);
  const std::string name =
      "org.example.Custom.MachPortRendezvousServer." + std::to_string(getpid());
  EXPECT_EQ(server->name(), name);
  EXPECT_STREQ(server->queue_label(), name.c_str());

  // In the child, getppid() returns the id of the test process, the same number the server put in
  // its name. That makes the two names meet.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ConnectToParentRendezvousServer();
    // _exit skips the destructors inherited from the test, so the child cannot delete the
    // temporary folder its parent still uses. The exit status is its only report: 0 for a
    // descriptor, 1 for none.
    _exit(fd >= 0 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  const int accepted = server->right().Accept();
  EXPECT_GE(accepted, 0);
  close(accepted);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Without a server under the parent's id, the child logs the name it asked for and gets nothing.
TEST_F(BootstrapServicesTest, MissingRendezvousServerIsLogged) {
  logging::ScopedLogCaptureForTesting log;
  // The test process plays the child here, so the name ends in the id of whatever process started
  // it. No app is set up, hence the default identifier in front.
  EXPECT_EQ(ConnectToParentRendezvousServer(), -1);
  EXPECT_THAT(
      log.lines(),
      ElementsAre(Pair(0, "bootstrap_look_up com.Velmora.Velmora.MachPortRendezvousServer." +
                              std::to_string(getppid()))));
}

TEST_F(BootstrapServicesTest, NamedChannelGetsAGeneratedNameAndItsQueueLimit) {
  SetBootstrapCallsForTesting(&kRecordingCalls);
  logging::ScopedLogCaptureForTesting log;
  std::string name;
  bootstrap::ReceiveRight right = CreateNamedChannelServerEndpoint(&name);
  ASSERT_TRUE(right.is_valid());
  // Bytes 01..08 read as one little-endian number.
  EXPECT_EQ(name, "com.Velmora.Velmora.mojo.578437695752307201");
  EXPECT_EQ(right.name(), name);
  // Compared with a literal, so a change to kNamedChannelQueueLimit shows up here.
  EXPECT_EQ(g_queue_limit, 1024);
  EXPECT_TRUE(Reachable(name));
  EXPECT_THAT(log.lines(), IsEmpty());

  // A given name is used as it stands.
  std::string given = "org.example.channel";
  bootstrap::ReceiveRight named = CreateNamedChannelServerEndpoint(&given);
  ASSERT_TRUE(named.is_valid());
  EXPECT_EQ(given, "org.example.channel");
  EXPECT_TRUE(Reachable(given));
}

TEST_F(BootstrapServicesTest, NamedChannelFailures) {
  SetBootstrapCallsForTesting(&kRecordingCalls);
  g_queue_limit_fails = true;
  logging::ScopedLogCaptureForTesting log;
  std::string name = "org.example.channel";
  bootstrap::ReceiveRight right = CreateNamedChannelServerEndpoint(&name);
  // The queue limit is only logged; the end stays in use.
  ASSERT_TRUE(right.is_valid());
  EXPECT_TRUE(Reachable(name));
  // A second server end under a name in use is refused.
  std::string same = name;
  // `right` is still in scope and holds the name, which is why this second check-in must fail.
  EXPECT_FALSE(CreateNamedChannelServerEndpoint(&same).is_valid());
  // The limit is logged once although it is still set to fail: the refused second end never gets
  // as far as setting it.
  EXPECT_THAT(log.lines(), ElementsAre(Pair(0, "mach_port_set_attributes"),
                                       Pair(0, "bootstrap_check_in org.example.channel")));
}

// Without random bytes no name is made up.
TEST_F(BootstrapServicesTest, NamedChannelWithoutRandomBytes) {
  SetBootstrapCallsForTesting(&kNoRandomCalls);
  logging::ScopedLogCaptureForTesting log;
  std::string name;
  EXPECT_FALSE(CreateNamedChannelServerEndpoint(&name).is_valid());
  EXPECT_EQ(name, "");
  // ElementsAre allows no other line, so no failed check-in is logged either.
  EXPECT_THAT(log.lines(), ElementsAre(Pair(0, "no random bytes for a channel name")));
}

// Generated names differ from one channel to the next.
TEST_F(BootstrapServicesTest, GeneratedNamesAreRandom) {
  // No call table is installed, so the real random source is used. CountingBytes would give both
  // channels the same name.
  std::string first, second;
  bootstrap::ReceiveRight a = CreateNamedChannelServerEndpoint(&first);
  bootstrap::ReceiveRight b = CreateNamedChannelServerEndpoint(&second);
  ASSERT_TRUE(a.is_valid() && b.is_valid());
  EXPECT_NE(first, second);
  // Digits only: the number must be read as unsigned, since a signed reading would print a minus
  // sign whenever the top bit is set.
  EXPECT_THAT(first, testing::MatchesRegex("com\\.Velmora\\.Velmora\\.mojo\\.[0-9]+"));
}

// A shim that reads the browser's identifier from its Info.plist and hashes the user data
// directory it was given reaches the listener.
TEST_F(BootstrapServicesTest, AppShimFindsTheListener) {
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  const std::filesystem::path user_data = temp_dir_.GetPath() / "Application Support/Velmora";
  logging::ScopedLogCaptureForTesting log;
  bootstrap::ReceiveRight listener = CreateAppShimListener(user_data);
  ASSERT_TRUE(listener.is_valid());
  // The name is spelled out from its parts instead of calling AppShimListenerName, so the test
  // pins the format that a shim has to build by itself.
  EXPECT_TRUE(Reachable(std::string("org.example.Custom") + "." + "apps" + "." +
                        base::MD5String(user_data.string())));
  EXPECT_FALSE(Reachable(std::string("com.Velmora.Velmora") + ".apps." +
                         base::MD5String(user_data.string())));

  // `listener` still holds the name, so a second listener for the same directory is refused.
  EXPECT_FALSE(CreateAppShimListener(user_data).is_valid());
  EXPECT_THAT(log.lines(),
              ElementsAre(Pair(0, "bootstrap_check_in " + AppShimListenerName(user_data))));
}

}  // namespace
}  // namespace branding
