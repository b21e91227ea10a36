// The browser's receiver of its child processes' task ports.
#ifndef BRANDING_TASK_PORT_PROVIDER_H_
#define BRANDING_TASK_PORT_PROVIDER_H_

#include "platform/mac/darwin/dispatch_queue.h"

namespace branding {

class ChildProcessTaskPortProvider {
 public:
  // Makes the serial queue labelled TaskPortQueueLabel(this) only while the system's
  // code-integrity protection is on; otherwise logs the warning "AppleMobileFileIntegrity is
  // disabled. The browser will not collect child process task ports." and makes none.
  ChildProcessTaskPortProvider();
  ~ChildProcessTaskPortProvider();
  ChildProcessTaskPortProvider(const ChildProcessTaskPortProvider&) = delete;
  ChildProcessTaskPortProvider& operator=(const ChildProcessTaskPortProvider&) = delete;

  // The queue's label; null when no queue was made.
  const char* queue_label() const;

 private:
  darwin::dispatch_queue_t queue_ = nullptr;
};

}  // namespace branding

#endif  // BRANDING_TASK_PORT_PROVIDER_H_
