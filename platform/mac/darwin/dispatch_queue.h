// Dispatch queues as far as the browser names them: a queue is created with a label and reports it.
// Nothing is run on them here.
#ifndef PLATFORM_MAC_DARWIN_DISPATCH_QUEUE_H_
#define PLATFORM_MAC_DARWIN_DISPATCH_QUEUE_H_

namespace darwin {

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;
struct dispatch_queue_attr_s;
using dispatch_queue_attr_t = dispatch_queue_attr_s*;

inline constexpr dispatch_queue_attr_t DISPATCH_QUEUE_SERIAL = nullptr;

// A new queue holding a copy of `label` (null gives the empty label); release it with
// dispatch_release.
dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr);
// The queue's label, valid while the queue lives; never null.
const char* dispatch_queue_get_label(dispatch_queue_t queue);
void dispatch_release(dispatch_queue_t queue);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_DISPATCH_QUEUE_H_
