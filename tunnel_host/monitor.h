// The reconnect monitor: a background copy of the host that watches the tunnel after a connect and
// offers to bring it back, steered by 4-byte codes written into its FIFO.
#ifndef TUNNEL_HOST_MONITOR_H_
#define TUNNEL_HOST_MONITOR_H_

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "tunnel_host/shell_runner.h"

namespace tunnel_host {

enum MonitorSignal : int32_t {
  kStartWatching = 1,
  kQuit = 2,
  kStopWatching = 3,
};

struct MonitorOptions {
  std::string fifo_path;
  std::string status_path;
  std::string config_path;
  ShellRunner* shell = nullptr;
  std::function<void()> pause;  // between cycles; 15 seconds in the shipped program
  std::ostream* diagnostics = nullptr;
};

// Writes `code` into the FIFO when a monitor reads it; drops it without notice when there is no
// FIFO of the running user or no reader.
void SendSignal(const std::string& fifo_path, MonitorSignal code);

// Runs cycles on the FIFO's read end `fifo_fd` (opened non-blocking), one code per cycle, until
// kQuit, a declined reconnect or a read error. Does not close `fifo_fd`.
void RunMonitorLoop(int fifo_fd, const MonitorOptions& options);

// The monitor itself, in the calling process: makes the FIFO, runs the loop on it and removes it at
// the end. When its mkfifo fails (a FIFO or anything else already lies there) it returns at once
// and removes nothing. Sets PATH for the commands it runs. Returns 1.
int RunMonitor(const MonitorOptions& options);

// Starts a monitor unless an entry lies at the FIFO path. Returns 0 in the process that must answer
// the request (also when no monitor could be started) and 1 in the monitor once it has ended.
int makeChild(const MonitorOptions& options);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_MONITOR_H_
