/*
 * Runs one thread that accepts connections on a checked-in name and puts each to the delegate.
 * Resume takes the name, then creates a wake pipe, then starts the thread, which polls both
 * descriptors. Invalidate sets stopping_, wakes the thread and waits for it before giving the name
 * up. stopping_ is not cleared again, so an invalidated listener cannot be resumed.
 */
#include "platform/mac/xpc/xpc_listener.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/base/logging.h"
#include "platform/base/peer_credentials.h"
#include "platform/mac/bootstrap/bootstrap_messages.h"

namespace xpc {

scoped_refptr<Listener> Listener::CreateWithMachServiceName(std::string name) {
  return scoped_refptr<Listener>(new Listener(std::move(name)));
}

Listener::Listener(std::string name) : name_(std::move(name)) {}

Listener::~Listener() {
  Invalidate();
}

void Listener::SetDelegate(ListenerDelegate* delegate) {
  std::lock_guard<std::mutex> hold(lock_);
  delegate_ = delegate;
}

bool Listener::Resume() {
  std::lock_guard<std::mutex> hold(lock_);
  if (right_.is_valid() || stopping_)
    return false;
  const bootstrap::Domain domain =
      geteuid() == 0 ? bootstrap::Domain::kSystem : bootstrap::Domain::kUser;
  const int result = bootstrap::CheckIn(name_, domain, &right_);
  if (result != bootstrap::BOOTSTRAP_SUCCESS) {
    LOG(ERROR) << "Cannot check in " << name_ << ": " << result;
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    // Giving the right up lets a later Resume pass the check at the top.
    right_ = bootstrap::ReceiveRight();
    return false;
  }
  // The thread reads these descriptors without the lock, so they are set before it starts.
  wake_read_.reset(fds[0]);
  wake_write_.reset(fds[1]);
  thread_ = std::thread([this] { Accept(); });
  return true;
}

void Listener::Invalidate() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    // The byte is not read back, so the pipe stays readable and a later poll returns at once too.
    if (wake_write_.is_valid()) {
      const char byte = 0;
      (void)!write(wake_write_.get(), &byte, 1);
    }
    // Moved out so that the join happens without lock_, which Accept needs to see stopping_.
    thread = std::move(thread_);
  }
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();  // asked from the delegate: the loop ends when it returns
    else
      thread.join();
  }
  std::lock_guard<std::mutex> hold(lock_);
  delegate_ = nullptr;
  right_ = bootstrap::ReceiveRight();
}

void Listener::Accept() {
  while (true) {
    pollfd entries[2] = {{right_.fd(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (poll(entries, 2, -1) < 0 && errno != EINTR)
      return;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (stopping_)
        return;
    }
    // Also the path after EINTR, when revents is still 0.
    if (entries[0].revents == 0)
      continue;
    base::ScopedFD accepted(right_.Accept());
    if (!accepted.is_valid())
      continue;
    std::optional<base::PeerCredentials> peer = base::GetPeerCredentials(accepted.get());
    if (!peer)
      continue;
    // The connection takes over the descriptor; the number is kept for the refusal message, sent
    // before the connection is invalidated.
    const int fd = accepted.get();
    scoped_refptr<Connection> connection(new Connection(std::move(accepted), std::move(*peer)));
    std::unique_lock<std::mutex> hold(lock_);
    ListenerDelegate* delegate = delegate_;
    // Released before the call, so the delegate may itself call Invalidate or SetDelegate without
    // deadlock.
    hold.unlock();
    if (delegate == nullptr || !delegate->ShouldAcceptNewConnection(this, connection)) {
      bootstrap::SendMessage(fd, nlohmann::json({{"refused", true}}).dump());
      connection->Invalidate();
    }
  }
}

}  // namespace xpc
