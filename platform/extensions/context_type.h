// The kinds of script context in which extension APIs may be offered.
#ifndef PLATFORM_EXTENSIONS_CONTEXT_TYPE_H_
#define PLATFORM_EXTENSIONS_CONTEXT_TYPE_H_

#include <string_view>

namespace extensions::mojom {

enum class ContextType {
  kUnspecified,
  // A page of an extension in the extension's own process ("BLESSED_EXTENSION").
  kPrivilegedExtension,
  // An extension page outside the extension's process, for example in a frame of a web page
  // ("UNBLESSED_EXTENSION").
  kUnprivilegedExtension,
  kContentScript,  // "CONTENT_SCRIPT"
  kWebPage,        // "WEB_PAGE"
  // A web page of a hosted app ("BLESSED_WEB_PAGE").
  kPrivilegedWebPage,
  // A page of the browser's own chrome:// pages ("WEBUI").
  kWebUi,
  kUntrustedWebUi,
  kOffscreenExtension,
  kUserScript,
};

// How messages name the context: "privileged extension page", "content script", ...
std::string_view ContextTypeDisplayName(ContextType type);

}  // namespace extensions::mojom

#endif  // PLATFORM_EXTENSIONS_CONTEXT_TYPE_H_
