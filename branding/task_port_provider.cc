/*
 * Ties the existence of a serial dispatch queue to the system's code-integrity state, which is
 * read once, in the constructor. A null queue_ stands for the disabled case, so the destructor and
 * the label getter both test for it.
 */
#include "branding/task_port_provider.h"

#include <string>

#include "branding/derived_names.h"
#include "platform/base/logging.h"
#include "platform/mac/darwin/code_integrity.h"

namespace branding {

ChildProcessTaskPortProvider::ChildProcessTaskPortProvider() {
  if (!darwin::IsAmfiEnabled()) {
    LOG(WARNING) << "AppleMobileFileIntegrity is disabled. The browser will not collect child "
                    "process task ports.";
    return;
  }
  const std::string label = TaskPortQueueLabel(this);
  queue_ = darwin::dispatch_queue_create(label.c_str(), darwin::DISPATCH_QUEUE_SERIAL);
}

ChildProcessTaskPortProvider::~ChildProcessTaskPortProvider() {
  if (queue_)
    darwin::dispatch_release(queue_);
}

// The text belongs to the queue, so the pointer must not be used after the provider is gone.
const char* ChildProcessTaskPortProvider::queue_label() const {
  return queue_ ? darwin::dispatch_queue_get_label(queue_) : nullptr;
}

}  // namespace branding
