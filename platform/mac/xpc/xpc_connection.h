// NSXPCConnection in its shape, over the bootstrap name server: a client connection to a named
// service, or the listener's end of an accepted one. Calls go out through a remote proxy; the
// exported object receives the peer's calls. Handlers, replies and incoming calls run on the
// connection's own thread.
#ifndef PLATFORM_MAC_XPC_XPC_CONNECTION_H_
#define PLATFORM_MAC_XPC_XPC_CONNECTION_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/peer_credentials.h"
#include "platform/base/ref_counted.h"
#include "platform/base/scoped_fd.h"
#include "platform/mac/xpc/xpc_interface.h"

namespace xpc {

// Connects to a service of the system domain only (a launchd daemon), never to a user's.
inline constexpr uint64_t NSXPCConnectionPrivileged = 1 << 12;

class Listener;

class Connection : public base::RefCountedThreadSafe<Connection> {
 public:
  using ErrorHandler = std::function<void(const Error&)>;

  // A client connection to the service `name`: the system domain with NSXPCConnectionPrivileged,
  // else the caller's user domain and then the system domain. Nothing happens before Resume.
  static scoped_refptr<Connection> CreateWithMachServiceName(std::string name, uint64_t options);

  void SetRemoteObjectInterface(Interface interface);
  void SetExportedInterface(Interface interface);
  void SetExportedObject(std::shared_ptr<ExportedObject> object);
  // The peer went away while the connection was up.
  void SetInterruptionHandler(std::function<void()> handler);
  // The connection could not be made or was invalidated; runs once, last.
  void SetInvalidationHandler(std::function<void()> handler);

  // Starts the connection: a client connects, the listener's end starts receiving.
  void Resume();
  // Ends the connection: pending replies get an error, then the invalidation handler runs.
  void Invalidate();

  // The remote object. Invoke sends a call of the remote interface; the reply block runs with the
  // reply, or, when the call cannot be made or the connection fails first, `error_handler` runs in
  // its place.
  class RemoteProxy {
   public:
    void Invoke(const std::string& selector, Arguments arguments, ReplyBlock reply) const;

   private:
    friend class Connection;
    RemoteProxy(scoped_refptr<Connection> connection, ErrorHandler error_handler);
    scoped_refptr<Connection> connection_;
    ErrorHandler error_handler_;
  };
  RemoteProxy RemoteObjectProxyWithErrorHandler(ErrorHandler error_handler);

  // The peer as the kernel recorded it (the listener's end only; empty for a client).
  const base::PeerCredentials& audit_token() const { return peer_; }
  pid_t processIdentifier() const { return peer_.pid; }

 private:
  friend class base::RefCountedThreadSafe<Connection>;
  friend class Listener;
  enum class State { kNew, kRunning, kEnded };
  struct Pending {
    ReplyBlock reply;
    ErrorHandler error_handler;
    std::vector<ArgumentType> reply_types;
  };

  Connection(std::string name, uint64_t options);
  Connection(base::ScopedFD socket, base::PeerCredentials peer);
  ~Connection();

  void Run();
  // Waits until a call is queued; false when the connection is invalidated first.
  bool WaitForFirstCall();
  bool Connect();
  void HandleMessage(const std::string& message, bool* refused);
  void SendCall(const std::string& selector,
                Arguments arguments,
                ReplyBlock reply,
                const ErrorHandler& error_handler);
  void SendReply(int64_t id, Arguments arguments);
  bool Send(const std::string& message);
  void Wake();
  // Ends the connection with `code` and runs what is still owed.
  void Finish(int code, bool interrupted);

  const bool is_client_;
  const std::string name_;
  const uint64_t options_ = 0;
  base::PeerCredentials peer_;

  std::mutex lock_;
  State state_ = State::kNew;
  bool connected_ = false;
  bool invalidate_requested_ = false;
  int end_code_ = NSXPCConnectionInvalid;
  base::ScopedFD socket_;
  base::ScopedFD wake_read_;
  base::ScopedFD wake_write_;
  std::mutex send_lock_;
  std::vector<std::string> outgoing_;  // calls made before the connection was up
  int64_t next_id_ = 1;
  std::map<int64_t, Pending> pending_;
  Interface remote_interface_;
  Interface exported_interface_;
  std::shared_ptr<ExportedObject> exported_object_;
  std::function<void()> interruption_handler_;
  std::function<void()> invalidation_handler_;
};

}  // namespace xpc

#endif  // PLATFORM_MAC_XPC_XPC_CONNECTION_H_
