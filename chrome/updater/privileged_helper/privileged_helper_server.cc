/*
 * Accepts connections only from code that meets the signing requirement, runs their setup requests
 * one after another, and takes the helper off the system when no more work comes. A request goes
 * from the connection's exported object to the service's task runner, and its result goes back
 * through the reply. The server counts requests under lock_; delayed tasks call ShutDownWhenIdle,
 * which wakes Run when the count is 0. Run then stops listening and removes the installation
 * before it returns.
 */
#include "chrome/updater/privileged_helper/privileged_helper_server.h"

#include <errno.h>
#include <unistd.h>

#include "chrome/updater/privileged_helper/privileged_helper_constants.h"
#include "chrome/updater/privileged_helper/service_protocol.h"
#include "chrome/updater/privileged_helper/setup_system_updater.h"
#include "platform/base/launch.h"
#include "platform/base/logging.h"
#include "platform/base/thread_pool.h"
#include "platform/mac/security/code_signing.h"
#include "velmora/product_settings.h"

namespace updater::privileged_helper {

// The parentheses are needed because "and" binds tighter than "or" in the requirement language.
// For identifiers A and B the middle part is (identifier "A" or identifier "B"); without them A
// would be tied only to the anchor and B only to the certificate's team.
std::string ClientRequirement() {
  std::string identifiers;
  for (const char* identifier : kAuthorizedClientIdentifiers) {
    if (!identifiers.empty())
      identifiers += " or ";
    identifiers += std::string("identifier \"") + identifier + "\"";
  }
  return "anchor apple generic and (" + identifiers + ") and certificate leaf[subject.OU] = \"" +
         velmora::settings::kCodeSigningTeamId + "\"";
}

// A sequenced runner finishes one setup before it starts the next, so two requests cannot change
// the installation at the same time.
PrivilegedHelperService::PrivilegedHelperService()
    : task_runner_(base::ThreadPool::CreateSequencedTaskRunner()) {}

void PrivilegedHelperService::SetupSystemUpdater(const std::string& browser_path,
                                                 base::OnceCallback<void(int)> result) {
  task_runner_->PostTask(base::BindOnce(
      [](std::string path, base::OnceCallback<void(int)> result) {
        // The qualifier is needed: inside the class the plain name means this method, not the free
        // function.
        std::move(result).Run(privileged_helper::SetupSystemUpdater(path));
      },
      browser_path, std::move(result)));
}

PrivilegedHelperServiceImpl::PrivilegedHelperServiceImpl(
    scoped_refptr<PrivilegedHelperService> service,
    scoped_refptr<PrivilegedHelperServer> server)
    : service_(std::move(service)), server_(std::move(server)) {}

void PrivilegedHelperServiceImpl::Invoke(const std::string& selector,
                                         const xpc::Arguments& arguments,
                                         xpc::ReplyBlock reply) {
  // The listener lets through only calls of the protocol: the one selector with its path.
  server_->TaskStarted();
  service_->SetupSystemUpdater(
      arguments[0].get<std::string>(),
      base::BindOnce(
          [](scoped_refptr<PrivilegedHelperServer> server, xpc::ReplyBlock reply, int result) {
            // The reply goes out before the task is counted as done, so the shutdown delay cannot
            // start while this caller still waits.
            std::move(reply).Run({result});
            server->TaskCompleted();
          },
          server_, std::move(reply)));
}

PrivilegedHelperServiceXPCDelegate::PrivilegedHelperServiceXPCDelegate(
    scoped_refptr<PrivilegedHelperService> service,
    scoped_refptr<PrivilegedHelperServer> server)
    : service_(std::move(service)), server_(std::move(server)) {}

bool PrivilegedHelperServiceXPCDelegate::ShouldAcceptNewConnection(
    xpc::Listener* listener,
    const scoped_refptr<xpc::Connection>& connection) {
  security::SecCodeRef code = nullptr;
  // The code is looked up by the connection's audit token; the pid, which another process can
  // reuse, serves only the log.
  if (security::SecCodeCopyGuestWithAuditToken(connection->audit_token(),
                                               security::kSecCSDefaultFlags,
                                               &code) != security::errSecSuccess) {
    LOG(WARNING) << "Refused a connection whose code cannot be found, pid "
                 << connection->processIdentifier();
    return false;
  }
  security::ScopedSecRef<security::SecCode> owned_code(code);
  security::SecRequirementRef requirement = nullptr;
  if (security::SecRequirementCreateWithString(ClientRequirement(), security::kSecCSDefaultFlags,
                                               &requirement) != security::errSecSuccess) {
    return false;
  }
  security::ScopedSecRef<security::SecRequirement> owned_requirement(requirement);
  const security::OSStatus status =
      security::SecCodeCheckValidity(code, security::kSecCSDefaultFlags, requirement);
  if (status != security::errSecSuccess) {
    LOG(WARNING) << "Refused a connection from " << code->path() << ": " << status;
    return false;
  }
  // Interface and object are set before Resume, since calls can arrive as soon as the connection
  // runs.
  connection->SetExportedInterface(PrivilegedHelperServiceInterface());
  connection->SetExportedObject(std::make_shared<PrivilegedHelperServiceImpl>(service_, server_));
  connection->Resume();
  return true;
}

PrivilegedHelperServer::PrivilegedHelperServer() = default;
PrivilegedHelperServer::~PrivilegedHelperServer() = default;

int PrivilegedHelperServer::Initialize() {
  return 0;
}

void PrivilegedHelperServer::Uninitialize() {}

int PrivilegedHelperServer::Run() {
  if (Initialize() != 0)
    return 1;
  if (StartHelperListener() != 0) {
    RemoveHelperInstallation();
    Uninitialize();
    return 1;
  }
  // Covers the case where no request ever comes: otherwise only TaskCompleted posts this check,
  // and Run would wait for ever.
  base::ThreadPool::PostDelayedTask(base::BindOnce(&PrivilegedHelperServer::ShutDownWhenIdle,
                                                   scoped_refptr<PrivilegedHelperServer>(this)),
                                    kFirstRequestTimeout);
  {
    std::unique_lock<std::mutex> hold(lock_);
    // The condition handles a wake-up without cause and a flag set before the wait began.
    shutdown_.wait(hold, [this] { return shutting_down_; });
  }
  RemoveHelperInstallation();
  Uninitialize();
  return 0;
}

int PrivilegedHelperServer::StartHelperListener() {
  service_ = base::MakeRefCounted<PrivilegedHelperService>();
  delegate_ = std::make_unique<PrivilegedHelperServiceXPCDelegate>(
      service_, scoped_refptr<PrivilegedHelperServer>(this));
  listener_ = xpc::Listener::CreateWithMachServiceName(kPrivilegedHelperName);
  listener_->SetDelegate(delegate_.get());
  return listener_->Resume() ? 0 : 1;
}

void PrivilegedHelperServer::RemoveHelperInstallation() {
  if (listener_)
    listener_->Invalidate();
  // The listener goes before the delegate, to which it was given only a raw pointer. Resetting the
  // delegate also drops its reference to this server; without that the two would keep each other
  // alive.
  listener_.reset();
  delegate_.reset();
  for (const char* file : {kLaunchdJobFile, kHelperToolFile}) {
    if (unlink(file) != 0 && errno != ENOENT)
      LOG(ERROR) << "Could not delete " << file;
  }
  // Comes after the files are deleted, because removing the job can end this very process.
  base::Process launchctl =
      base::LaunchProcess({"/bin/launchctl", "remove", kPrivilegedHelperName});
  launchctl.ReapWhenExited();
}

void PrivilegedHelperServer::TaskStarted() {
  std::lock_guard<std::mutex> hold(lock_);
  ++running_tasks_;
}

void PrivilegedHelperServer::TaskCompleted() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    --running_tasks_;
  }
  // A request that starts during the delay raises the count to 1, so this check does nothing and
  // that request's own completion posts the next one.
  base::ThreadPool::PostDelayedTask(base::BindOnce(&PrivilegedHelperServer::ShutDownWhenIdle,
                                                   scoped_refptr<PrivilegedHelperServer>(this)),
                                    kShutdownDelay);
}

void PrivilegedHelperServer::ShutDownWhenIdle() {
  std::lock_guard<std::mutex> hold(lock_);
  if (running_tasks_ == 0) {
    shutting_down_ = true;
    shutdown_.notify_all();
  }
}

}  // namespace updater::privileged_helper
