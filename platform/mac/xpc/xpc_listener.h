// NSXPCListener in its shape: checks a service name in with the bootstrap name server and hands
// each new connection to its delegate, which accepts or refuses it. The delegate is asked on the
// listener's own thread.
#ifndef PLATFORM_MAC_XPC_XPC_LISTENER_H_
#define PLATFORM_MAC_XPC_XPC_LISTENER_H_

#include <mutex>
#include <string>
#include <thread>

#include "platform/base/ref_counted.h"
#include "platform/base/scoped_fd.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/xpc/xpc_connection.h"

namespace xpc {

class Listener;

class ListenerDelegate {
 public:
  virtual ~ListenerDelegate() = default;
  // To accept, set up the connection's exported interface and object, resume it and answer true;
  // false refuses it. `connection->audit_token()` names the connecting process.
  virtual bool ShouldAcceptNewConnection(Listener* listener,
                                         const scoped_refptr<Connection>& connection) = 0;
};

class Listener : public base::RefCountedThreadSafe<Listener> {
 public:
  // A listener for `name`: in the system domain when run as root (a daemon), else the user's.
  static scoped_refptr<Listener> CreateWithMachServiceName(std::string name);

  // Not owned; it is asked until Invalidate returns.
  void SetDelegate(ListenerDelegate* delegate);
  // Checks the name in and starts accepting; false when the name cannot be had.
  bool Resume();
  // Stops accepting and withdraws the name, waiting for a connection being judged. Connections
  // already accepted go on.
  void Invalidate();

 private:
  friend class base::RefCountedThreadSafe<Listener>;
  explicit Listener(std::string name);
  ~Listener();
  void Accept();

  const std::string name_;
  std::mutex lock_;
  ListenerDelegate* delegate_ = nullptr;
  bootstrap::ReceiveRight right_;
  base::ScopedFD wake_read_;
  base::ScopedFD wake_write_;
  std::thread thread_;
  bool stopping_ = false;
};

}  // namespace xpc

#endif  // PLATFORM_MAC_XPC_XPC_LISTENER_H_
