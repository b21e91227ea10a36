/*
 * Exercises the update service in two ways: through real clients that reach a serving thread by a
 * looked-up name, and by calling Handle directly with JSON and a caller uid. The fixture gives
 * each test its own temporary domain root and store path. A test that needs the connection must
 * call StartServer before Client, since the lookup expects the name to be registered already. The
 * store file is shared by the servers a test builds, which is how persistence is checked.
 */
#include "platform/updater/service/update_service.h"

#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/updater/service/update_service_server.h"

namespace updater {
namespace {

constexpr char kName[] = "com.example.updater.update";

RegistrationRequest Request(const std::string& app_id, const std::string& version) {
  return {app_id,
          "BRND",
          "",
          version,
          "/Applications/X.app/Contents/Info.plist",
          "KSVersion",
          "/Applications/X.app"};
}

class UpdateServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    domains_.emplace(temp_.GetPath() / "domains");
    std::filesystem::create_directory(temp_.GetPath() / "domains");
  }
  // Joining comes first because the serving thread uses right_, and destroying a std::thread that
  // is still joinable ends the process. Tests that never call StartServer have nothing to join.
  void TearDown() override {
    if (server_thread_.joinable())
      server_thread_.join();
    domains_.reset();
  }

  // Serves `server` on kName until it has been idle for a moment.
  void StartServer(UpdateServiceServer* server) {
    // The check-in runs on the test's thread, before the serving thread exists, so a Client() made
    // right after StartServer finds the name whatever the thread timing.
    ASSERT_EQ(bootstrap::CheckIn(kName, bootstrap::Domain::kUser, &right_),
              bootstrap::BOOTSTRAP_SUCCESS);
    server_thread_ = std::thread(
        [this, server] { EXPECT_EQ(server->Serve(right_, std::chrono::milliseconds(500)), 0); });
  }

  UpdateServiceClient Client() {
    int fd = -1;
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form; a failed lookup is reported and the test goes on.
    EXPECT_EQ(bootstrap::LookUpInDomain(kName, bootstrap::Domain::kUser, &fd),
              bootstrap::BOOTSTRAP_SUCCESS);
    return UpdateServiceClient(base::ScopedFD(fd));
  }

  std::filesystem::path Store() const { return temp_.GetPath() / "prefs.json"; }

  base::ScopedTempDir temp_;
  std::optional<bootstrap::ScopedDomainRootForTesting> domains_;
  bootstrap::ReceiveRight right_;
  std::thread server_thread_;
};

TEST_F(UpdateServiceTest, ClientsRegisterAndReadTheAppsBack) {
  UpdateServiceServer server("1.2.3", Store(), /*system=*/false);
  StartServer(&server);
  UpdateServiceClient first = Client();
  EXPECT_EQ(first.GetVersion(), "1.2.3");
  EXPECT_EQ(first.RegisterApp(Request("com.Example.App", "1.0")), kRegistrationSuccess);
  EXPECT_EQ(first.RegisterApp(Request("com.example.other", "2.0")), kRegistrationSuccess);

  // A later registration of the same id in another case replaces the first.
  UpdateServiceClient second = Client();
  EXPECT_EQ(second.RegisterApp(Request("COM.EXAMPLE.APP", "1.1")), kRegistrationSuccess);
  const std::optional<std::vector<AppState>> apps = second.GetAppStates();
  ASSERT_TRUE(apps);
  // Two entries, not three: ids match without regard to case. The replacement goes to the end of
  // the list, which leaves com.example.other at index 0, and it carries the new spelling and
  // version.
  ASSERT_EQ(apps->size(), 2u);
  EXPECT_EQ((*apps)[0].app_id, "com.example.other");
  EXPECT_EQ((*apps)[1], (AppState{"COM.EXAMPLE.APP", "1.1", "", "BRND", "/Applications/X.app"}));
  // A path that is not UTF-8 still goes out, with replacement characters, instead of throwing.
  RegistrationRequest odd = Request("com.example.odd", "3.0");
  odd.existence_checker_path = "/Applications/\xff.app";
  EXPECT_EQ(second.RegisterApp(odd), kRegistrationSuccess);
  // The single byte FF becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(server.LoadApps().back().existence_checker_path, "/Applications/\xef\xbf\xbd.app");
  // Kept in the store, so a new server knows them.
  EXPECT_EQ(UpdateServiceServer("1.2.3", Store(), false).LoadApps().size(), 3u);
}

TEST_F(UpdateServiceTest, MalformedAndRefusedRequests) {
  UpdateServiceServer user("1", Store(), /*system=*/false);
  const nlohmann::json no_id = {{"method", "RegisterApp"}, {"request", {{"version", "1"}}}};
  const nlohmann::json bad_field = {{"method", "RegisterApp"},
                                    {"request", {{"app_id", "a"}, {"version", 3}}}};
  // A registration with a missing or wrongly typed field still gets a "result" code, while an
  // unknown method or a message that is not an object gets an "error" entry.
  EXPECT_EQ(user.Handle(no_id, getuid()), nlohmann::json({{"result", kRegistrationError}}));
  EXPECT_EQ(user.Handle(bad_field, getuid()), nlohmann::json({{"result", kRegistrationError}}));
  EXPECT_EQ(user.Handle({{"method", "Shutdown"}}, getuid()).count("error"), 1u);
  EXPECT_EQ(user.Handle(nlohmann::json::array(), getuid()).count("error"), 1u);

  // Only root registers with a system updater.
  UpdateServiceServer system("1", Store(), /*system=*/true);
  const nlohmann::json good = {{"method", "RegisterApp"}, {"request", ToJson(Request("a", "1"))}};
  // The uid is an argument of Handle, so the test can act as root without being root. The empty
  // list that follows shows that the refusal came before anything was stored.
  EXPECT_EQ(system.Handle(good, 501), nlohmann::json({{"result", kRegistrationPermissionDenied}}));
  EXPECT_TRUE(system.LoadApps().empty());
  EXPECT_EQ(system.Handle(good, 0), nlohmann::json({{"result", kRegistrationSuccess}}));
  EXPECT_EQ(system.LoadApps().size(), 1u);
}

TEST_F(UpdateServiceTest, ClientWithoutAnAnswerGetsNothing) {
  UpdateServiceClient unconnected{base::ScopedFD()};
  EXPECT_FALSE(unconnected.GetVersion());
  // A peer that closes without answering.
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // Closing one end by hand makes the other see a closed peer; fds[0] is left to the ScopedFD.
  close(fds[1]);
  UpdateServiceClient closed{base::ScopedFD(fds[0])};
  EXPECT_FALSE(closed.RegisterApp(Request("a", "1")));
}

}  // namespace
}  // namespace updater
