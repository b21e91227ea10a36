// tunnel_host: the browser's native-messaging host for the VPN. Each run answers one framed
// request on standard input with one framed reply on standard output.
#include <stdio.h>
#include <unistd.h>

#include <iostream>

#include "tunnel_host/framing.h"
#include "tunnel_host/getport.h"
#include "tunnel_host/monitor.h"
#include "tunnel_host/request_handler.h"
#include "tunnel_host/shell_runner.h"

int main() {
  tunnel_host::PopenShellRunner shell;
  tunnel_host::HostContext context;
  context.shell = &shell;
  context.probe_port = [] { return tunnel_host::GetFreeUDPPort(); };

  tunnel_host::MonitorOptions monitor;
  monitor.fifo_path = context.paths.fifo;
  monitor.status_path = context.paths.status;
  monitor.config_path = context.paths.config;
  monitor.shell = &shell;
  monitor.pause = [] {
    unsigned int left = 15;
    while (left > 0) {
      left = sleep(left);
    }
  };
  monitor.diagnostics = &std::cerr;
  if (tunnel_host::makeChild(monitor) == 1) {
    return 0;  // the monitor has ended
  }

  tunnel_host::Outcome outcome = tunnel_host::AnswerRequest(stdin, context);
  if (outcome.reply) {
    std::string framed = tunnel_host::FrameReply(*outcome.reply);
    fwrite(framed.data(), 1, framed.size(), stdout);
    fflush(stdout);
  }
  return outcome.exit_status;
}
