/*
 * Runs one connection on a thread of its own, which Resume starts and which keeps the object alive
 * until Run returns. SendCall records the reply and error blocks in pending_ under a fresh id; the
 * connection's thread reads the answers and HandleMessage matches them by that id. lock_ guards
 * the state, the queue, the handlers and the interfaces, and send_lock_ guards sending on the
 * socket. send_lock_ may be taken while lock_ is held, but not the other way round. A running
 * connection ends in Finish.
 */
#include "platform/mac/xpc/xpc_connection.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/mac/bootstrap/bootstrap_messages.h"
#include "platform/mac/bootstrap/bootstrap_names.h"

namespace xpc {
namespace {

// How long the rest of a message may take once its first byte has come.
constexpr auto kMessageTime = std::chrono::seconds(10);

std::string Describe(const std::string& name, int code) {
  const std::string service = name.empty() ? std::string("the peer") : "service named " + name;
  if (code == NSXPCConnectionInterrupted)
    return "The connection to " + service + " was interrupted.";
  return "The connection to " + service + " was invalidated.";
}

Arguments ArgumentsOf(const nlohmann::json& message) {
  Arguments arguments;
  const auto found = message.find("arguments");
  if (found != message.end() && found->is_array()) {
    for (const nlohmann::json& value : *found)
      arguments.push_back(value);
  }
  return arguments;
}

// Text that is not valid UTF-8 goes out with replacement characters; the default handling would
// throw from dump.
std::string Encode(const nlohmann::json& message) {
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

scoped_refptr<Connection> Connection::CreateWithMachServiceName(std::string name,
                                                                uint64_t options) {
  return scoped_refptr<Connection>(new Connection(std::move(name), options));
}

Connection::Connection(std::string name, uint64_t options)
    : is_client_(true), name_(std::move(name)), options_(options) {}

Connection::Connection(base::ScopedFD socket, base::PeerCredentials peer)
    : is_client_(false), peer_(std::move(peer)), socket_(std::move(socket)) {}

Connection::~Connection() = default;

void Connection::SetRemoteObjectInterface(Interface interface) {
  std::lock_guard<std::mutex> hold(lock_);
  remote_interface_ = std::move(interface);
}

void Connection::SetExportedInterface(Interface interface) {
  std::lock_guard<std::mutex> hold(lock_);
  exported_interface_ = std::move(interface);
}

void Connection::SetExportedObject(std::shared_ptr<ExportedObject> object) {
  std::lock_guard<std::mutex> hold(lock_);
  exported_object_ = std::move(object);
}

void Connection::SetInterruptionHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> hold(lock_);
  interruption_handler_ = std::move(handler);
}

void Connection::SetInvalidationHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> hold(lock_);
  invalidation_handler_ = std::move(handler);
}

void Connection::Resume() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Only the first call starts a thread; a connection that has ended cannot be started again.
    if (state_ != State::kNew)
      return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
      fds[0] = fds[1] = -1;
    wake_read_.reset(fds[0]);
    wake_write_.reset(fds[1]);
    state_ = State::kRunning;
  }
  std::thread([self = scoped_refptr<Connection>(this)] { self->Run(); }).detach();
}

void Connection::Invalidate() {
  std::unique_lock<std::mutex> hold(lock_);
  // A running connection is only asked to end: the flag and the wake-up make its own thread call
  // Finish, so Invalidate may return before the handlers have run.
  if (state_ == State::kRunning) {
    invalidate_requested_ = true;
    hold.unlock();
    Wake();
    return;
  }
  // Not started, or ended by an interruption: nothing is left to stop.
  state_ = State::kEnded;
  // Taking the handler out makes a second Invalidate find none. It runs here on the caller's
  // thread, after the lock is released, so that it may use the connection.
  std::function<void()> handler = std::exchange(invalidation_handler_, nullptr);
  hold.unlock();
  if (handler)
    handler();
}

// Takes lock_, which is not recursive, so callers release it first. The write's result can be
// ignored: if the pipe is full, the bytes already in it wake the thread.
void Connection::Wake() {
  std::lock_guard<std::mutex> hold(lock_);
  if (wake_write_.is_valid()) {
    const char byte = 0;
    (void)!write(wake_write_.get(), &byte, 1);
  }
}

Connection::RemoteProxy::RemoteProxy(scoped_refptr<Connection> connection,
                                     ErrorHandler error_handler)
    : connection_(std::move(connection)), error_handler_(std::move(error_handler)) {}

void Connection::RemoteProxy::Invoke(const std::string& selector,
                                     Arguments arguments,
                                     ReplyBlock reply) const {
  connection_->SendCall(selector, std::move(arguments), std::move(reply), error_handler_);
}

Connection::RemoteProxy Connection::RemoteObjectProxyWithErrorHandler(ErrorHandler error_handler) {
  return RemoteProxy(scoped_refptr<Connection>(this), std::move(error_handler));
}

bool Connection::Connect() {
  int fd = -1;
  const int result = (options_ & NSXPCConnectionPrivileged) != 0
                         ? bootstrap::LookUpInDomain(name_, bootstrap::Domain::kSystem, &fd)
                         : bootstrap::LookUp(name_, &fd);
  if (result != bootstrap::BOOTSTRAP_SUCCESS)
    return false;
  std::lock_guard<std::mutex> hold(send_lock_);
  socket_.reset(fd);
  return true;
}

bool Connection::WaitForFirstCall() {
  // The flags are looked at before sleeping, so calls queued before Resume, when there was no pipe
  // to wake, are still found. An invalidation wins over queued calls, which Finish then fails
  // unsent.
  while (true) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (invalidate_requested_)
        return false;
      if (!outgoing_.empty())
        return true;
    }
    pollfd entry = {wake_read_.get(), POLLIN, 0};
    if (poll(&entry, 1, -1) < 0 && errno != EINTR)
      return false;
    char drain[64];
    while (read(wake_read_.get(), drain, sizeof(drain)) > 0) {
    }
  }
}

void Connection::Run() {
  // A client connects when its first call goes out, as the system's connections do.
  if (is_client_ && (!WaitForFirstCall() || !Connect())) {
    Finish(NSXPCConnectionInvalid, /*interrupted=*/false);
    return;
  }
  {
    // Calls made before the connection was up go first, in order.
    std::lock_guard<std::mutex> hold(lock_);
    // lock_ stays held until connected_ is set, so a call from another thread can neither overtake
    // the queued ones nor land in the queue after it was emptied.
    for (const std::string& message : outgoing_)
      Send(message);
    outgoing_.clear();
    connected_ = true;
  }
  while (true) {
    pollfd entries[2] = {{socket_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      Finish(NSXPCConnectionInterrupted, /*interrupted=*/true);
      return;
    }
    if (entries[1].revents != 0) {
      char drain[64];
      while (read(wake_read_.get(), drain, sizeof(drain)) > 0) {
      }
      std::unique_lock<std::mutex> hold(lock_);
      // Checked before the socket, so a message that came together with the invalidation is not
      // handled. A wake-up left over from a queued call just falls through.
      if (invalidate_requested_) {
        hold.unlock();
        Finish(NSXPCConnectionInvalid, /*interrupted=*/false);
        return;
      }
    }
    if (entries[0].revents == 0)
      continue;
    // Waiting for a message has no limit, but once data shows, the whole message must arrive
    // within 10 s; a peer that stalls halfway counts as gone.
    const std::optional<std::string> message =
        bootstrap::ReceiveMessage(socket_.get(), std::chrono::steady_clock::now() + kMessageTime);
    if (!message) {
      Finish(NSXPCConnectionInterrupted, /*interrupted=*/true);
      return;
    }
    bool refused = false;
    HandleMessage(*message, &refused);
    if (refused) {
      Finish(NSXPCConnectionInvalid, /*interrupted=*/false);
      return;
    }
  }
}

void Connection::HandleMessage(const std::string& text, bool* refused) {
  // With exceptions off, bad JSON gives a discarded value, which is not an object. Such text, like
  // a message without an integer id, is dropped and the connection goes on.
  const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object())
    return;
  if (message.contains("refused")) {
    *refused = true;
    return;
  }
  const auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer())
    return;
  const int64_t call = id->get<int64_t>();

  const auto selector = message.find("invoke");
  if (selector != message.end() && selector->is_string()) {
    const std::string name = selector->get<std::string>();
    const Arguments arguments = ArgumentsOf(message);
    std::shared_ptr<ExportedObject> object;
    bool matches = false;
    {
      // `method` points into exported_interface_, so the match is done under the lock. The object
      // is copied out to stay alive during Invoke, which runs unlocked and may call back into the
      // connection.
      std::lock_guard<std::mutex> hold(lock_);
      const Interface::Method* method = exported_interface_.Find(name);
      matches = method != nullptr && Matches(arguments, method->arguments);
      object = exported_object_;
    }
    if (!object || !matches) {
      Send(Encode({{"id", call}, {"error", "no method " + name + " with these arguments"}}));
      return;
    }
    // The callback holds a reference to the connection, so the object may answer later. After
    // Finish, Send finds no socket and the answer is dropped.
    object->Invoke(name, arguments,
                   base::BindOnce(&Connection::SendReply, scoped_refptr<Connection>(this), call));
    return;
  }

  Pending pending;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The entry is erased before its block runs, so a second answer to the same id has no effect,
    // like one to an unknown id.
    const auto found = pending_.find(call);
    if (found == pending_.end())
      return;
    pending = std::move(found->second);
    pending_.erase(found);
  }
  const Arguments arguments = ArgumentsOf(message);
  const auto error = message.find("error");
  // An answer must fit the types recorded with the call: where one string is expected, [5] runs
  // the error handler and not the reply block.
  if (error != message.end() || !message.contains("reply") ||
      !Matches(arguments, pending.reply_types)) {
    const std::string what = error != message.end() && error->is_string()
                                 ? error->get<std::string>()
                                 : std::string("the reply does not match the protocol");
    if (pending.error_handler)
      pending.error_handler(Error{NSXPCConnectionReplyInvalid, what});
    return;
  }
  std::move(pending.reply).Run(arguments);
}

void Connection::SendCall(const std::string& selector,
                          Arguments arguments,
                          ReplyBlock reply,
                          const ErrorHandler& error_handler) {
  std::unique_lock<std::mutex> hold(lock_);
  const Interface::Method* method = remote_interface_.Find(selector);
  if (method == nullptr || !Matches(arguments, method->arguments)) {
    hold.unlock();
    if (error_handler)
      error_handler(Error{
          NSXPCConnectionReplyInvalid,
          "no method " + selector + " with these arguments in " + remote_interface_.protocol()});
    return;
  }
  // Errors found before sending run the handler here, on the caller's thread. end_code_ starts as
  // invalid, which fits an invalidation asked for but not yet carried out; after an interruption
  // it stays interrupted.
  if (state_ == State::kEnded || invalidate_requested_) {
    const int code = end_code_;
    hold.unlock();
    if (error_handler)
      error_handler(Error{code, Describe(name_, code)});
    return;
  }
  const int64_t id = next_id_++;
  // Recorded before the message leaves, since the answer could otherwise come back before its
  // entry exists.
  pending_[id] = Pending{std::move(reply), error_handler, method->reply};
  const std::string message =
      Encode({{"id", id}, {"invoke", selector}, {"arguments", std::move(arguments)}});
  if (!connected_) {
    outgoing_.push_back(message);
    hold.unlock();
    Wake();
    return;
  }
  hold.unlock();
  // A failed send shows as the peer's end on the connection's thread.
  Send(message);
}

void Connection::SendReply(int64_t id, Arguments arguments) {
  Send(Encode({{"id", id}, {"reply", true}, {"arguments", std::move(arguments)}}));
}

bool Connection::Send(const std::string& message) {
  std::lock_guard<std::mutex> hold(send_lock_);
  return socket_.is_valid() && bootstrap::SendMessage(socket_.get(), message);
}

// What is owed is taken out under the lock and run after it, so handlers may use the connection; a
// call they make sees kEnded and fails at once. Pending calls fail in the order they were made,
// since the map sorts by rising id, and only then does the interruption or invalidation handler
// run. After an interruption the invalidation handler stays for a later Invalidate.
void Connection::Finish(int code, bool interrupted) {
  std::map<int64_t, Pending> pending;
  std::function<void()> interruption;
  std::function<void()> invalidation;
  std::shared_ptr<ExportedObject> exported;
  {
    std::lock_guard<std::mutex> hold(lock_);
    state_ = State::kEnded;
    end_code_ = code;
    pending.swap(pending_);
    outgoing_.clear();
    if (interrupted)
      interruption = std::exchange(interruption_handler_, nullptr);
    else
      invalidation = std::exchange(invalidation_handler_, nullptr);
    // Letting the object go also breaks a ring: an object that keeps an unanswered reply keeps the
    // connection, which owns the object.
    exported = std::move(exported_object_);
  }
  {
    std::lock_guard<std::mutex> hold(send_lock_);
    socket_.reset();
  }
  for (auto& [id, call] : pending) {
    if (call.error_handler)
      call.error_handler(Error{code, Describe(name_, code)});
  }
  if (interruption)
    interruption();
  if (invalidation)
    invalidation();
}

}  // namespace xpc
