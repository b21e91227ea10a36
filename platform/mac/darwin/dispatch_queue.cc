/*
 * Represents a queue as a heap object that holds its label. There is no reference count: a single
 * dispatch_release deletes the queue, and a null one is accepted.
 */
#include "platform/mac/darwin/dispatch_queue.h"

#include <string>

namespace darwin {

struct dispatch_queue_s {
  std::string label;
};

dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr) {
  return new dispatch_queue_s{label ? label : ""};
}

const char* dispatch_queue_get_label(dispatch_queue_t queue) {
  return queue ? queue->label.c_str() : "";
}

void dispatch_release(dispatch_queue_t queue) {
  delete queue;
}

}  // namespace darwin
