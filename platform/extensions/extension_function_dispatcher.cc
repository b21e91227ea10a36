/*
 * Takes a call through three checks, on its form, its name and its availability, before running
 * it. A call that fails one is answered directly through the callback; otherwise the callback
 * moves into the function object, which answers from then on. Each path gives the callback away
 * once.
 */
#include "platform/extensions/extension_function_dispatcher.h"

#include "platform/base/logging.h"
#include "platform/extensions/extension_function_registry.h"
#include "platform/extensions/feature_provider.h"

namespace extensions {

void DispatchExtensionFunction(const ExtensionFunctionCall& call,
                               ExtensionFunction::ResponseCallback callback) {
  if (!call.arguments.is_array() || !call.browser_context) {
    LOG(ERROR) << "Malformed call of extension function " << call.name
               << "; terminating the sender";
    std::move(callback).Run(ExtensionFunction::BAD_MESSAGE, nlohmann::json::array(), "");
    return;
  }
  // Creating the object runs nothing yet; if the availability check refuses the call, it is simply
  // released.
  scoped_refptr<ExtensionFunction> function =
      ExtensionFunctionRegistry::GetInstance().NewFunction(call.name);
  if (!function) {
    LOG(ERROR) << "Unknown extension function " << call.name;
    std::move(callback).Run(ExtensionFunction::FAILED, nlohmann::json::array(), kAccessDeniedError);
    return;
  }
  const Feature::Availability availability =
      IsApiAvailable(call.name, call.extension.get(), call.context_type, call.source_url);
  if (!availability.is_available()) {
    // The sender gets the same error as for an unknown function; the actual reason goes only to
    // the log.
    VLOG(1) << "Refused " << call.name << ": " << availability.message();
    std::move(callback).Run(ExtensionFunction::FAILED, nlohmann::json::array(), kAccessDeniedError);
    return;
  }
  function->SetArgs(call.arguments);
  function->set_browser_context(call.browser_context);
  function->set_extension(call.extension);
  function->set_source_context_type(call.context_type);
  function->set_source_url(call.source_url);
  function->set_response_callback(std::move(callback));
  // Must come last, as Run may read any of the values set above and may answer at once.
  function->RunWithValidation();
}

}  // namespace extensions
