/*
 * Carries out the two extension calls over the profile's storage service: each Run parses the
 * arguments strictly, fetches the service and answers with values or an error. A get that finds
 * its key is answered from a callback while the storage call is still running, so Run then only
 * reports that the answer comes by another way. A set stores first and tells listeners afterwards.
 */
#include "components/velmora/velmora_api.h"

#include <memory>

#include "components/velmora/velmora_storage_service.h"
#include "components/velmora/velmora_storage_service_factory.h"
#include "platform/base/once_callback.h"

std::optional<VelmoraGetParams> ParseGetArguments(const nlohmann::json& args) {
  // The checks run left to right and stop at the first failure, so an element is touched only once
  // the list is known to have two. ["k", {}] is accepted; ["k"], ["k", null] and ["k", {"a": 1}]
  // are refused.
  if (!args.is_array() || args.size() != 2 || !args[0].is_string() || !args[1].is_object() ||
      !args[1].empty()) {
    return std::nullopt;
  }
  VelmoraGetParams params;
  params.key = args[0].get<std::string>();
  return params;
}

std::optional<VelmoraSetParams> ParseSetArguments(const nlohmann::json& args) {
  if (!args.is_array() || args.size() != 1 || !args[0].is_object())
    return std::nullopt;
  const nlohmann::json& data = args[0];
  const auto key = data.find("key");
  const auto value = data.find("value");
  // Each iterator is compared with end() before it is dereferenced. {"key": "a", "value": 1} is
  // refused because numbers are not converted to strings.
  if (key == data.end() || !key->is_string() || value == data.end() || !value->is_string())
    return std::nullopt;
  return VelmoraSetParams{key->get<std::string>(), value->get<std::string>()};
}

ExtensionFunction::ResponseAction VelmoraGetFunction::Run() {
  std::optional<VelmoraGetParams> params = ParseGetArguments(args());
  // Leaves Run when parsing gave nothing, which is why params can be dereferenced from here on.
  EXTENSION_FUNCTION_VALIDATE(params);
  VelmoraStorageService* storage =
      VelmoraStorageServiceFactory::GetForBrowserContext(browser_context());
  if (!storage)
    return RespondNow(Error(kVelmoraStorageUnavailableError));
  // The callback keeps this function alive until it has run or is dropped.
  const bool found = storage->Get(
      params->key,
      base::BindOnce(&VelmoraGetFunction::OnValueRead, scoped_refptr<VelmoraGetFunction>(this)));
  if (!found) {
    // Same shape as a found answer, so the caller's callback always runs.
    return RespondNow(WithArguments(nlohmann::json::object()));
  }
  return RespondLater();  // OnValueRead has answered.
}

void VelmoraGetFunction::OnValueRead(StorageEntry entry) {
  nlohmann::json data = nlohmann::json::object();
  data[std::move(entry.name)] = std::move(entry.value);
  // For a row k with value v the result list is [{"k": "v"}]: the stored name becomes the property
  // name. json::array keeps the single object wrapped in a list, and the list has to be set before
  // the response is sent.
  SetResultList(nlohmann::json::array({std::move(data)}));
  SendResponse(true);
}

ExtensionFunction::ResponseAction VelmoraSetFunction::Run() {
  std::optional<VelmoraSetParams> params = ParseSetArguments(args());
  EXTENSION_FUNCTION_VALIDATE(params);
  VelmoraStorageService* storage =
      VelmoraStorageServiceFactory::GetForBrowserContext(browser_context());
  if (!storage)
    return RespondNow(Error(kVelmoraStorageUnavailableError));
  // Listeners must never hear of a change that was not stored.
  if (!storage->Set(params->key, params->value))
    return RespondNow(Error(kVelmoraWriteFailedError));

  auto* router = static_cast<extensions::EventRouter*>(
      extensions::EventRouterFactory::GetInstance()->GetServiceForContext(browser_context(),
                                                                          /*create=*/true));
  // The value is already stored at this point, so without a router the call still succeeds and
  // just no event goes out. The event carries the key alone; a listener that wants the value has
  // to call velmora.get.
  if (router) {
    router->DispatchEvent(std::string(), GURL(),
                          std::make_unique<extensions::Event>(
                              kVelmoraOnChangedHistogramValue, kVelmoraOnChangedEventName,
                              nlohmann::json::array({params->key}),
                              /*restrict_to_browser_context=*/nullptr));
  }
  return RespondNow(NoArguments());
}

scoped_refptr<ExtensionFunction> CreateVelmoraGetFunction() {
  return base::MakeRefCounted<VelmoraGetFunction>();
}

scoped_refptr<ExtensionFunction> CreateVelmoraSetFunction() {
  return base::MakeRefCounted<VelmoraSetFunction>();
}
