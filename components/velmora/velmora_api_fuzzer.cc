// Feeds arbitrary argument lists, as a misbehaving renderer could send them, to velmora.get and
// velmora.set: the parsers must accept exactly the documented shapes and every call must be
// answered once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "components/velmora/velmora_api.h"
#include "components/velmora/velmora_api_registration.h"
#include "platform/base/at_exit.h"
#include "platform/extensions/extension_function_dispatcher.h"
#include "platform/keyed_service/browser_context.h"

namespace {

void CheckParsers(const nlohmann::json& args) {
  if (auto get = ParseGetArguments(args)) {
    if (!args.is_array() || args.size() != 2 || args[0] != get->key ||
        args[1] != nlohmann::json::object())
      abort();
  }
  if (auto set = ParseSetArguments(args)) {
    if (!args.is_array() || args.size() != 1 || args[0].value("key", std::string()) != set->key ||
        args[0].value("value", std::string()) != set->value) {
      abort();
    }
  }
}

void CheckAnsweredOnce(content::BrowserContext* profile, const char* name, nlohmann::json args) {
  extensions::ExtensionFunctionCall call;
  call.name = name;
  call.arguments = std::move(args);
  call.browser_context = profile;
  call.context_type = extensions::mojom::ContextType::kWebUi;
  call.source_url = GURL("chrome://newtab/");
  int answers = 0;
  extensions::DispatchExtensionFunction(
      call, [&answers](ExtensionFunction::ResponseType type, const nlohmann::json& results,
                       const std::string&) {
        ++answers;
        // Without storage nothing succeeds: the answer is an error or a bad message.
        if (type == ExtensionFunction::SUCCEEDED || !results.empty())
          abort();
      });
  if (answers != 1)
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static base::AtExitManager* const at_exit = new base::AtExitManager();
  static content::BrowserContext* const off_the_record =
      new content::BrowserContext("/nonexistent/velmora_fuzz", /*off_the_record=*/true);
  static const bool registered = (RegisterVelmoraExtensionApi(), true);
  (void)at_exit;
  (void)registered;

  const nlohmann::json args = nlohmann::json::parse(data, data + size, nullptr,
                                                    /*allow_exceptions=*/false);
  if (args.is_discarded())
    return 0;
  CheckParsers(args);
  CheckAnsweredOnce(off_the_record, kVelmoraGetFunctionName, args);
  CheckAnsweredOnce(off_the_record, kVelmoraSetFunctionName, args);
  return 0;
}
