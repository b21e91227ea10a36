// What an XPC connection carries in this stand-in: calls of a protocol's methods with string and
// integer arguments, each answered once through its reply block.
#ifndef PLATFORM_MAC_XPC_XPC_INTERFACE_H_
#define PLATFORM_MAC_XPC_XPC_INTERFACE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/once_callback.h"

namespace xpc {

// Error codes of the connection errors handed to a proxy's error handler.
inline constexpr int NSXPCConnectionInterrupted = 4097;
inline constexpr int NSXPCConnectionInvalid = 4099;
// A call or reply that does not match the protocol.
inline constexpr int NSXPCConnectionReplyInvalid = 4101;

struct Error {
  int code = 0;
  std::string description;
};

enum class ArgumentType { kString, kInteger };

// One argument or reply value: a JSON string or integer.
using Value = nlohmann::json;
using Arguments = std::vector<Value>;

// A protocol: its name and its methods, each with the types of its arguments and of its reply
// block's arguments.
class Interface {
 public:
  struct Method {
    std::string selector;
    std::vector<ArgumentType> arguments;
    std::vector<ArgumentType> reply;
  };

  Interface() = default;
  Interface(std::string protocol, std::vector<Method> methods);

  const std::string& protocol() const { return protocol_; }
  // The method named `selector`, or null when the protocol has none.
  const Method* Find(std::string_view selector) const;

 private:
  std::string protocol_;
  std::vector<Method> methods_;
};

// Whether `values` has exactly the given types, in order.
bool Matches(const Arguments& values, const std::vector<ArgumentType>& types);

// Called once with the reply's arguments.
using ReplyBlock = base::OnceCallback<void(Arguments)>;

// The object a connection exports. Its calls arrive on the connection's thread, already checked
// against the exported interface; it must call `reply` exactly once, from any thread.
class ExportedObject {
 public:
  virtual ~ExportedObject() = default;
  virtual void Invoke(const std::string& selector,
                      const Arguments& arguments,
                      ReplyBlock reply) = 0;
};

}  // namespace xpc

#endif  // PLATFORM_MAC_XPC_XPC_INTERFACE_H_
