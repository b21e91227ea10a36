/*
 * Looks up a protocol's methods by selector and checks argument lists against the types they
 * declare.
 */
#include "platform/mac/xpc/xpc_interface.h"

namespace xpc {

Interface::Interface(std::string protocol, std::vector<Method> methods)
    : protocol_(std::move(protocol)), methods_(std::move(methods)) {}

const Interface::Method* Interface::Find(std::string_view selector) const {
  for (const Method& method : methods_) {
    // The pointer returned refers into methods_, so it lasts no longer than this Interface.
    if (method.selector == selector)
      return &method;
  }
  return nullptr;
}

bool Matches(const Arguments& values, const std::vector<ArgumentType>& types) {
  if (values.size() != types.size())
    return false;
  for (size_t i = 0; i < values.size(); ++i) {
    // A JSON 1.0 fails as an integer, since it is stored as floating point.
    const bool ok =
        types[i] == ArgumentType::kString ? values[i].is_string() : values[i].is_number_integer();
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace xpc
