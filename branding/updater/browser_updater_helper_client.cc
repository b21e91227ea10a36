/*
 * Asks for the administrator right, blesses the privileged helper and sends it one set-up request
 * over XPC. A temporary client opens the connection in its constructor. The reply or the
 * connection error stores a code in a shared Outcome and invalidates the connection, and the
 * invalidation handler then passes that code to the caller. The callbacks hold the Outcome and the
 * connection themselves, so the answer still arrives after the client object is gone.
 */
#include "branding/updater/browser_updater_helper_client.h"

#include <memory>
#include <mutex>

#include "branding/bundle_identity.h"
#include "branding/product_identity.h"
#include "branding/product_web_pages.h"
#include "chrome/updater/privileged_helper/privileged_helper_constants.h"
#include "chrome/updater/privileged_helper/service_protocol.h"
#include "platform/base/logging.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/mac/authorization/authorization.h"
#include "platform/mac/service_management/service_management.h"

namespace browser_updater {
namespace {

using updater::privileged_helper::kPrivilegedHelperName;

}  // namespace

std::string PromoteUpdaterPrompt() {
  return base::UTF16ToUTF8(branding::InText(l10n_util::IDS_PROMOTE_AUTHENTICATION_PROMPT,
                                            {base::UTF8ToUTF16(branding::kProductName)}));
}

// The request's answer, handed on once the connection has also ended, so that nothing of the
// connection still runs when the caller goes on.
class BrowserUpdaterHelperClient::Outcome {
 public:
  // Must run before the request is sent: if the connection ended first, ConnectionEnded would find
  // no callback and the answer would be lost.
  void SetCallback(base::OnceCallback<void(int)> done) {
    std::lock_guard<std::mutex> hold(lock_);
    done_ = std::move(done);
  }
  // The first result stays. If a reply of 0 were followed by a connection error, the caller would
  // still get 0.
  void SetResult(int result) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!result_)
      result_ = result;
  }
  // Moves the callback out under the lock but runs it after the lock is released, so the callback
  // may take its time or come back here without a deadlock. A second call finds it empty and does
  // nothing. Without a stored result, the connection ended unanswered and the caller gets -10000.
  void ConnectionEnded() {
    base::OnceCallback<void(int)> done;
    int result = kErrorXpcConnectionFailed;
    {
      std::lock_guard<std::mutex> hold(lock_);
      done = std::move(done_);
      result = result_.value_or(kErrorXpcConnectionFailed);
    }
    if (done)
      std::move(done).Run(result);
  }

 private:
  std::mutex lock_;
  std::optional<int> result_;
  base::OnceCallback<void(int)> done_;
};

BrowserUpdaterHelperClient::BrowserUpdaterHelperClient()
    : connection_(xpc::Connection::CreateWithMachServiceName(kPrivilegedHelperName,
                                                             xpc::NSXPCConnectionPrivileged)),
      outcome_(std::make_shared<Outcome>()) {
  // Ties the option to the platform's numeric value at compile time.
  static_assert(xpc::NSXPCConnectionPrivileged == 4096);
  connection_->SetRemoteObjectInterface(
      updater::privileged_helper::PrivilegedHelperServiceInterface());
  // An interruption is only logged. It stores no result and does not end the wait.
  connection_->SetInterruptionHandler(
      [] { VLOG(1) << "PrivilegedHelperServiceProtocolImpl: XPC connection interrupted."; });
  // Captures the Outcome rather than the client, which may already be destroyed. Both handlers are
  // set before Resume so that no early event is missed.
  connection_->SetInvalidationHandler([outcome = outcome_] {
    VLOG(1) << "PrivilegedHelperServiceProtocolImpl: XPC connection invalidated.";
    outcome->ConnectionEnded();
  });
  connection_->Resume();
}

// Good for one request per client, since handling the answer invalidates the connection.
void BrowserUpdaterHelperClient::SetupSystemUpdater(const std::filesystem::path& browser,
                                                    base::OnceCallback<void(int)> done) {
  outcome_->SetCallback(std::move(done));
  // The reply and the error end the same way; the connection is done with either.
  auto handle = [outcome = outcome_, connection = connection_](int code) {
    if (code != 0)
      VLOG(1) << "There was a problem with performing the system updater tasks. Result: " << code;
    // The result has to be stored before Invalidate, because the invalidation handler reads it. In
    // the other order a reply of 0 could reach the caller as -10000.
    outcome->SetResult(code);
    connection->Invalidate();
  };
  connection_
      ->RemoteObjectProxyWithErrorHandler([handle](const xpc::Error& error) {
        LOG(ERROR) << "XPC Connection failed: " << error.description;
        handle(kErrorXpcConnectionFailed);
      })
      .Invoke(updater::privileged_helper::kSetupSystemUpdaterSelector, {browser.string()},
              base::BindOnce([](decltype(handle) handle,
                                xpc::Arguments reply) { handle(reply[0].get<int>()); },
                             handle));
}

void InstallHelperAndSetUpSystemUpdater(base::OnceCallback<void(std::optional<int>)> done) {
  const authorization::AuthorizationRights rights = {
      {authorization::kAuthorizationRightExecute, ""}};
  const authorization::AuthorizationEnvironment environment = {
      {authorization::kAuthorizationEnvironmentPrompt, PromoteUpdaterPrompt()}};
  authorization::AuthorizationRef authorization = nullptr;
  // The flags let the system show the prompt, ask for the right to be granted, and obtain it ahead
  // of its use in SMJobBless.
  if (authorization::AuthorizationCreate(&rights, &environment,
                                         authorization::kAuthorizationFlagInteractionAllowed |
                                             authorization::kAuthorizationFlagExtendRights |
                                             authorization::kAuthorizationFlagPreAuthorize,
                                         &authorization) !=
      authorization::errAuthorizationSuccess) {
    LOG(INFO) << "Could not get authorization to run as root.";
    // nullopt keeps a refusal apart from every number the helper may return.
    if (done)
      std::move(done).Run(std::nullopt);
    return;
  }

  service_management::BlessError error;
  // A failure does not stop the promotion: a helper already in place can still answer, and
  // otherwise the request ends with kErrorXpcConnectionFailed.
  if (!service_management::SMJobBless(service_management::kSMDomainSystemLaunchd,
                                      kPrivilegedHelperName, authorization, &error)) {
    LOG(INFO) << "Could not bless the privileged helper. Resulting error: " << error.description;
  }

  const std::shared_ptr<const mac::Bundle> outer = branding::EnclosingAppBundle();
  auto client = base::MakeRefCounted<BrowserUpdaterHelperClient>();
  // Without an enclosing bundle an empty path is sent. The wrapper turns the int into an optional
  // and checks `done` here, because the bound callback is never null even when `done` is.
  client->SetupSystemUpdater(outer ? outer->path() : std::filesystem::path(),
                             base::BindOnce(
                                 [](base::OnceCallback<void(std::optional<int>)> done, int result) {
                                   if (done)
                                     std::move(done).Run(result);
                                 },
                                 std::move(done)));

  // The request may still be waiting for its answer at this point. That is fine, since the right
  // is used only for the blessing, and destroying it keeps it from being reused.
  authorization::AuthorizationFree(authorization, authorization::kAuthorizationFlagDestroyRights);
}

}  // namespace browser_updater
