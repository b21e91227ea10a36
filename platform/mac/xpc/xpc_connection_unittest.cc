/*
 * Drives client connections against a listener inside one process, with the name server's domains
 * rooted in a temporary folder. Replies, errors, interruptions and invalidations are recorded as
 * text in one Events list; the tests wait for its length and then compare content and order. The
 * Delegate plays the service: it accepts or refuses, exports an EchoObject and can drop its end.
 */
#include "platform/mac/xpc/xpc_connection.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/xpc/xpc_listener.h"

namespace xpc {
namespace {

constexpr char kService[] = "com.example.xpc-test";
constexpr char kEcho[] = "echo:times:reply:";
constexpr char kHang[] = "hang:reply:";

// One description serves both ends: the client checks calls against it before sending, and the
// service checks them again on arrival.
const Interface& EchoInterface() {
  static const Interface interface(
      "EchoProtocol",
      {{kEcho, {ArgumentType::kString, ArgumentType::kInteger}, {ArgumentType::kString}},
       {kHang, {}, {ArgumentType::kInteger}}});
  return interface;
}

// Records what a test waits for, from whichever thread it comes.
class Events {
 public:
  void Add(std::string event) {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  // The events once `count` have come (or after 30 s).
  std::vector<std::string> Wait(size_t count) {
    // After 30 s the list is returned as it stands, so a missing event fails the comparison
    // instead of hanging the test. The predicate also covers events that came before the wait.
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::seconds(30), [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

class EchoObject : public ExportedObject {
 public:
  explicit EchoObject(Events* events) : events_(events) {}
  void Invoke(const std::string& selector, const Arguments& arguments, ReplyBlock reply) override {
    // Keeping the reply leaves the client's call pending, so a test can see it fail when the peer
    // goes. The event tells that the call has arrived.
    if (selector == kHang) {
      std::lock_guard<std::mutex> hold(lock_);
      held_ = std::move(reply);  // never answered
      events_->Add("hang");
      return;
    }
    std::string text;
    // The connection has already matched the argument types, so both entries exist: {"ab", 3}
    // gives "ababab", and a count of 0 gives an empty string.
    for (int i = 0; i < arguments[1].get<int>(); ++i)
      text += arguments[0].get<std::string>();
    std::move(reply).Run({text});
  }

 private:
  Events* events_;
  std::mutex lock_;
  ReplyBlock held_;
};

// Accepts every connection (or none), remembering the peers it saw.
class Delegate : public ListenerDelegate {
 public:
  Delegate(bool accept, Events* events) : accept_(accept), events_(events) {}
  bool ShouldAcceptNewConnection(Listener*, const scoped_refptr<Connection>& connection) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      peers_.push_back(connection->processIdentifier());
      pidfd_valid_ = connection->audit_token().pidfd.is_valid();
      uid_ = connection->audit_token().uid;
      last_ = connection;
    }
    if (!accept_)
      return false;
    // Set before Resume, because the thread it starts may read a call at once and would answer
    // that there is no such method.
    connection->SetExportedInterface(EchoInterface());
    connection->SetExportedObject(std::make_shared<EchoObject>(events_));
    connection->Resume();
    return true;
  }
  std::vector<pid_t> peers() {
    std::lock_guard<std::mutex> hold(lock_);
    return peers_;
  }
  bool pidfd_valid() {
    std::lock_guard<std::mutex> hold(lock_);
    return pidfd_valid_;
  }
  uid_t uid() {
    std::lock_guard<std::mutex> hold(lock_);
    return uid_;
  }
  // Drops the accepted end, as a server that ends would.
  void DropLast() {
    std::lock_guard<std::mutex> hold(lock_);
    // This only asks the accepted end to stop; its own thread then closes the socket, which the
    // client sees as an interruption.
    if (last_)
      last_->Invalidate();
    last_.reset();
  }

 private:
  const bool accept_;
  Events* events_;
  std::mutex lock_;
  std::vector<pid_t> peers_;
  bool pidfd_valid_ = false;
  uid_t uid_ = 0;
  scoped_refptr<Connection> last_;
};

class XpcTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    domains_.emplace(temp_.GetPath());
  }
  void TearDown() override {
    if (listener_)
      listener_->Invalidate();
    domains_.reset();
  }

  void Listen(Delegate* delegate) {
    listener_ = Listener::CreateWithMachServiceName(kService);
    listener_->SetDelegate(delegate);
    ASSERT_TRUE(listener_->Resume());
  }

  // A client connection whose handlers and calls report to events_.
  scoped_refptr<Connection> Client(uint64_t options = 0) {
    scoped_refptr<Connection> connection = Connection::CreateWithMachServiceName(kService, options);
    connection->SetRemoteObjectInterface(EchoInterface());
    connection->SetInterruptionHandler([this] { events_.Add("interrupted"); });
    connection->SetInvalidationHandler([this] { events_.Add("invalidated"); });
    connection->Resume();
    return connection;
  }

  void Call(const scoped_refptr<Connection>& connection,
            const std::string& selector,
            Arguments arguments) {
    // Error codes are recorded as numbers and replies as JSON, so a string reply keeps its quotes
    // in the event.
    connection
        ->RemoteObjectProxyWithErrorHandler([this](const Error& error) {
          events_.Add("error " + std::to_string(error.code) + ": " + error.description);
        })
        .Invoke(selector, std::move(arguments), base::BindOnce([this](Arguments reply) {
                  events_.Add("reply " + reply[0].dump());
                }));
  }

  base::ScopedTempDir temp_;
  std::optional<bootstrap::ScopedDomainRootForTesting> domains_;
  scoped_refptr<Listener> listener_;
  Events events_;
};

TEST_F(XpcTest, CallsReachTheExportedObjectAndTheListenerKnowsTheCaller) {
  Delegate delegate(true, &events_);
  Listen(&delegate);
  scoped_refptr<Connection> connection = Client();
  // Both calls share one connection: the replies come in order, and the delegate sees a single
  // peer, which is this process itself.
  Call(connection, kEcho, {"ab", 3});
  Call(connection, kEcho, {"x", 1});
  EXPECT_EQ(events_.Wait(2), (std::vector<std::string>{"reply \"ababab\"", "reply \"x\""}));
  EXPECT_EQ(delegate.peers(), std::vector<pid_t>{getpid()});
  EXPECT_EQ(delegate.uid(), geteuid());
  EXPECT_TRUE(delegate.pidfd_valid());

  connection->Invalidate();
  EXPECT_EQ(events_.Wait(3).back(), "invalidated");
  // The third event showed that the connection has ended, so this call fails on the test's own
  // thread without being sent, with the code of an invalidated connection.
  Call(connection, kEcho, {"late", 1});
  EXPECT_EQ(events_.Wait(4).back(),
            "error 4099: The connection to service named com.example.xpc-test was invalidated.");
}

TEST_F(XpcTest, CallsOutsideTheProtocolAreRefusedBeforeTheyAreSent) {
  Delegate delegate(true, &events_);
  Listen(&delegate);
  scoped_refptr<Connection> connection = Client();
  // Swapped arguments and an unknown selector fail in SendCall before anything is queued. A client
  // looks up its service only once a call is queued, so the delegate sees no peer.
  Call(connection, kEcho, {3, "ab"});
  Call(connection, "other:reply:", {});
  const std::vector<std::string> events = events_.Wait(2);
  ASSERT_EQ(events.size(), 2u);
  for (const std::string& event : events)
    EXPECT_EQ(event.rfind("error 4101: no method ", 0), 0u) << event;
  EXPECT_TRUE(delegate.peers().empty()) << "nothing was sent, so nothing connected";
  connection->Invalidate();
}

TEST_F(XpcTest, RefusedOrMissingServiceInvalidatesTheConnection) {
  scoped_refptr<Connection> nobody = Client();
  // With no listener the look-up fails: the waiting call gets its error first, then the
  // invalidation handler runs.
  Call(nobody, kEcho, {"a", 1});
  EXPECT_EQ(events_.Wait(2),
            (std::vector<std::string>{
                "error 4099: The connection to service named com.example.xpc-test was invalidated.",
                "invalidated"}));

  Delegate refusing(false, &events_);
  Listen(&refusing);
  scoped_refptr<Connection> refused = Client();
  Call(refused, kEcho, {"a", 1});
  // Events add up over the test: 0 and 1 came from the first client, 2 and 3 belong to the refused
  // one.
  const std::vector<std::string> events = events_.Wait(4);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].rfind("error 4099", 0), 0u);
  EXPECT_EQ(events[3], "invalidated");
  EXPECT_EQ(refusing.peers(), std::vector<pid_t>{getpid()});
}

TEST_F(XpcTest, PeerThatGoesAwayInterruptsPendingCalls) {
  Delegate delegate(true, &events_);
  Listen(&delegate);
  scoped_refptr<Connection> connection = Client();
  Call(connection, kHang, {});
  // The call must have reached the object before the peer is dropped; otherwise there might be no
  // accepted connection to drop.
  ASSERT_EQ(events_.Wait(1), std::vector<std::string>{"hang"});
  delegate.DropLast();
  std::vector<std::string> events = events_.Wait(3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1],
            "error 4097: The connection to service named com.example.xpc-test was interrupted.");
  EXPECT_EQ(events[2], "interrupted");
  // Invalidating afterwards still runs the invalidation handler, once.
  connection->Invalidate();
  // The connection has already ended, so both calls run on this thread and only the first finds a
  // handler: the total is 4 events, not 5.
  connection->Invalidate();
  events = events_.Wait(4);
  EXPECT_EQ(events.back(), "invalidated");
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(XpcTest, PrivilegedConnectionReachesOnlyTheSystemDomain) {
  // A service of the caller's own user domain under the daemon's name.
  bootstrap::ReceiveRight user_service;
  ASSERT_EQ(bootstrap::CheckIn(kService, bootstrap::Domain::kUser, &user_service),
            bootstrap::BOOTSTRAP_SUCCESS);
  scoped_refptr<Connection> privileged = Client(NSXPCConnectionPrivileged);
  // A client without the option would look in the user's domain too. This one looks in the system
  // domain alone, where the test registered nothing, so its look-up fails.
  Call(privileged, kEcho, {"a", 1});
  EXPECT_EQ(events_.Wait(2),
            (std::vector<std::string>{
                "error 4099: The connection to service named com.example.xpc-test was invalidated.",
                "invalidated"}));
}

}  // namespace
}  // namespace xpc
