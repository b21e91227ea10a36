// The dispatcher: runs one API call that a script context sent to the browser.
#ifndef PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_DISPATCHER_H_
#define PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_DISPATCHER_H_

#include <string>

#include <nlohmann/json.hpp>

#include "platform/extensions/context_type.h"
#include "platform/extensions/extension.h"
#include "platform/extensions/extension_function.h"
#include "platform/url/gurl.h"

namespace content {
class BrowserContext;
}

namespace extensions {

// The error of a call to an unknown function or one the calling context may not use.
inline constexpr char kAccessDeniedError[] = "Access to extension API denied.";

// One call as it reaches the browser from a script context.
struct ExtensionFunctionCall {
  std::string name;                                    // "velmora.get"
  nlohmann::json arguments = nlohmann::json::array();  // as the sender serialised them
  content::BrowserContext* browser_context = nullptr;  // the sender's profile
  scoped_refptr<const Extension> extension;            // null for pages of no extension
  mojom::ContextType context_type = mojom::ContextType::kUnspecified;
  GURL source_url;
};

// Runs `call` through the function registry and hands the answer to `callback` (at once, or
// when the function answers later). A function that is unknown or not available to the calling
// context (its feature decides) fails with kAccessDeniedError without running; arguments that
// are not a list, or a call without a profile, end as a bad message.
void DispatchExtensionFunction(const ExtensionFunctionCall& call,
                               ExtensionFunction::ResponseCallback callback);

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_DISPATCHER_H_
