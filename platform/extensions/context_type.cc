/*
 * Maps a script context type to the words messages use for it; the answers are views of string
 * literals, valid for the whole run.
 */
#include "platform/extensions/context_type.h"

namespace extensions::mojom {

std::string_view ContextTypeDisplayName(ContextType type) {
  // Without a default label, compilers can warn when a new enumerator has no case.
  switch (type) {
    case ContextType::kUnspecified:
      return "unknown context";
    case ContextType::kPrivilegedExtension:
      return "privileged extension page";
    case ContextType::kUnprivilegedExtension:
      return "unprivileged extension page";
    case ContextType::kContentScript:
      return "content script";
    case ContextType::kWebPage:
      return "web page";
    case ContextType::kPrivilegedWebPage:
      return "hosted app page";
    case ContextType::kWebUi:
      return "internal page";
    case ContextType::kUntrustedWebUi:
      return "untrusted internal page";
    case ContextType::kOffscreenExtension:
      return "offscreen document";
    case ContextType::kUserScript:
      return "user script";
  }
  // Reached only by a value that matches no enumerator, as a cast from an integer can produce.
  return "unknown context";
}

}  // namespace extensions::mojom
