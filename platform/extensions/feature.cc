/*
 * Maps release channels to their lower-case names.
 */
#include "platform/extensions/feature.h"

namespace version_info {

std::string_view GetChannelString(Channel channel) {
  switch (channel) {
    case Channel::UNKNOWN:
      return "unknown";
    case Channel::CANARY:
      return "canary";
    case Channel::DEV:
      return "dev";
    case Channel::BETA:
      return "beta";
    case Channel::STABLE:
      return "stable";
  }
  // Reached by a value cast from outside the enumeration, as the switch has no default.
  return "unknown";
}

}  // namespace version_info
