// The promotion's browser side up to the helper: authorization, blessing and the XPC request,
// against a listener in this process where the test may serve the system domain.
#include "branding/updater/browser_updater_helper_client.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

#include "branding/bundle_identity.h"
#include "chrome/updater/privileged_helper/service_protocol.h"
#include "gtest/gtest.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/l10n/l10n_util.h"
#include "platform/mac/authorization/authorization.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/bundle/info_plist_writer.h"
#include "platform/mac/xpc/xpc_listener.h"

namespace browser_updater {
namespace {

namespace fs = std::filesystem;

// Written out rather than taken from the constant the client uses, so a changed service name makes
// these tests fail.
constexpr char kHelper[] = "com.Velmora.Velmora.UpdaterPrivilegedHelper";

// Stands in for the helper: answers every request with `result` and keeps the path it was sent.
class FakeHelper : public xpc::ListenerDelegate, public xpc::ExportedObject {
 public:
  explicit FakeHelper(int result) : result_(result) {}
  // The interface and object are set before Resume, so the first request already finds them. The
  // shared pointer has an empty deleter because the test owns this object on its stack, which
  // means it has to outlive the connection.
  bool ShouldAcceptNewConnection(xpc::Listener*,
                                 const scoped_refptr<xpc::Connection>& connection) override {
    connection->SetExportedInterface(
        updater::privileged_helper::PrivilegedHelperServiceInterface());
    connection->SetExportedObject(std::shared_ptr<xpc::ExportedObject>(this, [](auto*) {}));
    connection->Resume();
    return true;
  }
  // The path is stored before the reply goes out, so it is ready by the time the caller has its
  // answer. A promise takes one value only, so each FakeHelper can serve a single request.
  void Invoke(const std::string&, const xpc::Arguments& arguments, xpc::ReplyBlock reply) override {
    path_.set_value(arguments[0].get<std::string>());
    std::move(reply).Run({result_});
  }
  // May be called once per object, as a promise gives out its future only once.
  std::future<std::string> path() { return path_.get_future(); }

 private:
  const int result_;
  std::promise<std::string> path_;
};

class HelperClientTest : public testing::Test {
 protected:
  // The root is made canonical because the path sent to the helper is compared as a string.
  // Service names are looked up under the temporary "domains" folder, and the executable is only
  // named, not created.
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    root_ = fs::canonical(temp_.GetPath());
    fs::create_directories(root_ / "domains");
    domains_.emplace(root_ / "domains");
    app_ = root_ / "Velmora.app";
    ASSERT_TRUE(mac::WriteInfoPlist(app_ / "Contents/Info.plist",
                                    {{"CFBundleIdentifier", std::string("com.Velmora.Velmora")}},
                                    mac::PlistFormat::kXml));
    fs::create_directories(app_ / "Contents/MacOS");
    ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(
        base::FILE_EXE, app_ / "Contents/MacOS/Velmora", true, false));
    branding::ResetBundleIdentityForTesting();
  }
  void TearDown() override {
    base::PathService::RemoveOverrideForTesting(base::FILE_EXE);
    branding::ResetBundleIdentityForTesting();
    domains_.reset();
  }

  // Runs the promotion and waits for its answer.
  std::optional<int> Promote() {
    // Lives on this stack frame while an XPC thread fills it through a pointer, so the function
    // has to wait for the answer before it returns.
    std::promise<std::optional<int>> answer;
    InstallHelperAndSetUpSystemUpdater(
        base::BindOnce([](std::promise<std::optional<int>>* answer,
                          std::optional<int> result) { answer->set_value(result); },
                       &answer));
    std::future<std::optional<int>> future = answer.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  }

  base::ScopedTempDir temp_;
  fs::path root_;
  fs::path app_;
  std::optional<bootstrap::ScopedDomainRootForTesting> domains_;
  // Grants every prompt unless a test puts its own agent in front of it.
  authorization::ScopedSecurityAgentForTesting agent_{[](const std::string&) { return true; }};
  logging::ScopedLogCaptureForTesting log_;
};

// Nothing listens under the helper's name here. The log must show the whole course in order:
// failed blessing, connection error, the result of -10000, and last the invalidation.
TEST_F(HelperClientTest, FailedBlessingStillSendsTheRequestAndReportsTheConnectionError) {
  EXPECT_EQ(Promote(), kErrorXpcConnectionFailed);
  const std::vector<std::pair<int, std::string>> lines = log_.lines();
  ASSERT_EQ(lines.size(), 4u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The error's details after the bracket are left open.
  EXPECT_EQ(lines[0].second.rfind("Could not bless the privileged helper. Resulting error: The "
                                  "operation couldn't be completed. (",
                                  0),
            0u)
      << lines[0].second;
  // The number in each pair is the verbose level: 0 for a plain LOG line of either severity, 1 for
  // VLOG(1).
  EXPECT_EQ(lines[1], std::make_pair(0, "XPC Connection failed: The connection to service named " +
                                            std::string(kHelper) + " was invalidated."));
  EXPECT_EQ(
      lines[2],
      std::make_pair(
          1, std::string(
                 "There was a problem with performing the system updater tasks. Result: -10000")));
  // The answer comes only once the connection has ended.
  EXPECT_EQ(lines[3], std::make_pair(1, std::string("PrivilegedHelperServiceProtocolImpl: XPC "
                                                    "connection invalidated.")));
}

TEST_F(HelperClientTest, HelpersResultIsPassedOnAndTheConnectionEnds) {
  if (geteuid() != 0)
    GTEST_SKIP() << "the helper's name lives in the system domain, which only root serves";
  // The order matters because both rounds share one log. With 0 first, the "Result: 7" line is
  // rightly absent in the first round and present in the second. Were 7 first, its line would
  // still be there when 0 is checked.
  for (const int result : {0, 7}) {
    SCOPED_TRACE(result);
    FakeHelper helper(result);
    std::future<std::string> path = helper.path();
    scoped_refptr<xpc::Listener> listener = xpc::Listener::CreateWithMachServiceName(kHelper);
    listener->SetDelegate(&helper);
    // The listener has to be up before the request is sent, or the client would get the connection
    // error instead.
    ASSERT_TRUE(listener->Resume());
    EXPECT_EQ(Promote(), result);
    EXPECT_EQ(path.get(), app_.string());
    EXPECT_EQ(log_.Contains("There was a problem with performing the system updater tasks. "
                            "Result: 7"),
              result == 7);
    // The answer is handed on from the invalidation handler after it has logged, so this line is
    // already the last one when Promote returns.
    EXPECT_EQ(log_.lines().back().second,
              "PrivilegedHelperServiceProtocolImpl: XPC connection invalidated.");
    // The listener was given a plain pointer to the helper, so it is shut down before the helper
    // goes out of scope.
    listener->Invalidate();
  }
}

// Without the right nothing is blessed or sent. Root holds the right, so this runs as nobody.
TEST_F(HelperClientTest, RefusedAuthorizationStopsEverything) {
  // Giving up root cannot be undone, so it happens in a child process and the parent keeps its
  // rights for other tests. The child reports through its exit code and leaves with _exit, which
  // skips the fixture's clean-up of files the parent still owns.
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed first, since after setuid the process would no longer be allowed to.
    // Code 100 tells a failed change from a failed check, which gives 1.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(100);
    std::string shown;
    authorization::ScopedSecurityAgentForTesting refuse([&shown](const std::string& prompt) {
      shown = prompt;
      return false;
    });
    logging::ScopedLogCaptureForTesting log;
    // Starts as 1 so that an empty value proves the callback ran. No wait is needed, because a
    // refusal is answered before the call returns.
    std::optional<int> answer = 1;
    InstallHelperAndSetUpSystemUpdater(base::BindOnce(
        [](std::optional<int>* answer, std::optional<int> result) { *answer = result; }, &answer));
    // The prompt is the resource pack's, with the product's name filled in.
    std::string pack = base::UTF16ToUTF8(
        l10n_util::GetStringUTF16(l10n_util::IDS_PROMOTE_AUTHENTICATION_PROMPT));
    const size_t name = pack.find("$1");
    // The conditions run from left to right, so the placeholder is known to exist before replace
    // uses its position; replace would throw for npos. The two characters "$1" give way to the
    // product name.
    const bool ok = !answer &&
                    log.lines() == std::vector<std::pair<int, std::string>>{
                                       {0, "Could not get authorization to run as root."}} &&
                    name != std::string::npos && shown == pack.replace(name, 2, "Velmora");
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace browser_updater
