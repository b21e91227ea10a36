// The privileged helper's server: it listens on its Mach service, accepts only the product's
// browsers signed by the product's team, runs their set-up requests one at a time, and once no
// request has run for a second it removes its own installation and ends.
#ifndef CHROME_UPDATER_PRIVILEGED_HELPER_PRIVILEGED_HELPER_SERVER_H_
#define CHROME_UPDATER_PRIVILEGED_HELPER_PRIVILEGED_HELPER_SERVER_H_

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/once_callback.h"
#include "platform/base/ref_counted.h"
#include "platform/base/delayed_task_runner.h"
#include "platform/mac/xpc/xpc_listener.h"

namespace updater::privileged_helper {

// How long after a request completes the server looks whether another runs.
inline constexpr std::chrono::seconds kShutdownDelay{1};
// How long a helper that nobody calls waits before it ends.
inline constexpr std::chrono::seconds kFirstRequestTimeout{30};

// The requirement a connecting client must satisfy: anchored, one of the authorised browsers, and
// signed by the product's team.
std::string ClientRequirement();

class PrivilegedHelperServer;

// Runs the set-up requests on a sequenced runner of the thread pool, one at a time.
class PrivilegedHelperService : public base::RefCountedThreadSafe<PrivilegedHelperService> {
 public:
  PrivilegedHelperService();
  // Runs the set-up for `browser_path` and hands its result to `result`, on the service's runner.
  void SetupSystemUpdater(const std::string& browser_path, base::OnceCallback<void(int)> result);

 private:
  friend class base::RefCountedThreadSafe<PrivilegedHelperService>;
  ~PrivilegedHelperService() = default;
  scoped_refptr<base::TaskRunner> task_runner_;
};

// The object each accepted connection exports.
class PrivilegedHelperServiceImpl : public xpc::ExportedObject {
 public:
  PrivilegedHelperServiceImpl(scoped_refptr<PrivilegedHelperService> service,
                              scoped_refptr<PrivilegedHelperServer> server);
  void Invoke(const std::string& selector,
              const xpc::Arguments& arguments,
              xpc::ReplyBlock reply) override;

 private:
  scoped_refptr<PrivilegedHelperService> service_;
  scoped_refptr<PrivilegedHelperServer> server_;
};

// The listener's delegate: accepts a connection only from a client that satisfies
// ClientRequirement, judged from the connection's audit token.
class PrivilegedHelperServiceXPCDelegate : public xpc::ListenerDelegate {
 public:
  PrivilegedHelperServiceXPCDelegate(scoped_refptr<PrivilegedHelperService> service,
                                     scoped_refptr<PrivilegedHelperServer> server);
  bool ShouldAcceptNewConnection(xpc::Listener* listener,
                                 const scoped_refptr<xpc::Connection>& connection) override;

 private:
  scoped_refptr<PrivilegedHelperService> service_;
  scoped_refptr<PrivilegedHelperServer> server_;
};

class PrivilegedHelperServer : public base::RefCountedThreadSafe<PrivilegedHelperServer> {
 public:
  PrivilegedHelperServer();

  // The program frame: listens, waits for the shutdown and removes the installation. Needs the
  // process's thread pool. Answers the exit status.
  int Run();

  void TaskStarted();
  // One second later, the server ends when no task runs.
  void TaskCompleted();

 protected:
  friend class base::RefCountedThreadSafe<PrivilegedHelperServer>;
  virtual ~PrivilegedHelperServer();

  virtual int Initialize();
  // Starts the listener on the helper's Mach service; 0 on success.
  virtual int StartHelperListener();
  // Releases the listener and its delegate, deletes the launchd job file and the tool file, and
  // starts `launchctl remove` for the label without waiting for it.
  virtual void RemoveHelperInstallation();
  virtual void Uninitialize();

 private:
  void ShutDownWhenIdle();

  std::mutex lock_;
  std::condition_variable shutdown_;
  int running_tasks_ = 0;
  bool shutting_down_ = false;
  scoped_refptr<PrivilegedHelperService> service_;
  scoped_refptr<xpc::Listener> listener_;
  std::unique_ptr<PrivilegedHelperServiceXPCDelegate> delegate_;
};

}  // namespace updater::privileged_helper

#endif  // CHROME_UPDATER_PRIVILEGED_HELPER_PRIVILEGED_HELPER_SERVER_H_
