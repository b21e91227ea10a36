// velmora_storage_demo [parent-folder]: starts a regular profile in a new temporary folder (made
// in parent-folder, by default the system's temporary folder), calls velmora.set and
// velmora.get from its New Tab page the way the page's script would, and prints the answers, the
// velmora.onChanged events the page heard and where the profile's database is. The folder is
// left in place so the database can be inspected.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "components/velmora/velmora_api.h"
#include "components/velmora/velmora_api_registration.h"
#include "components/velmora/velmora_profile_service_factories.h"
#include "components/velmora/velmora_storage_service.h"
#include "platform/base/at_exit.h"
#include "platform/extensions/event_router.h"
#include "platform/extensions/extension_function_dispatcher.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"
#include "platform/keyed_service/profile_service_factories.h"

namespace {

// Used as the source URL of each call and as the URL of the event listener, so caller and listener
// stand for one page.
constexpr char kNewTabPage[] = "chrome://newtab/";

// Indent -1 keeps the text on one line, and non-ASCII characters stay as they are. The replace
// handler matters: with the default strict one, dump throws on invalid UTF-8, while here the bad
// bytes come out as U+FFFD.
std::string Text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The switch has no default, so a compiler can warn about an enumerator left out; a value outside
// the three gives "?".
const char* TypeName(ExtensionFunction::ResponseType type) {
  switch (type) {
    case ExtensionFunction::SUCCEEDED:
      return "success";
    case ExtensionFunction::FAILED:
      return "error";
    case ExtensionFunction::BAD_MESSAGE:
      return "bad message";
  }
  return "?";
}

// Calls `name` with `args` from the New Tab page of `profile` and prints the answer.
bool CallFromNewTabPage(content::BrowserContext* profile, const char* name, nlohmann::json args) {
  extensions::ExtensionFunctionCall call;
  call.name = name;
  call.arguments = std::move(args);
  call.browser_context = profile;
  call.context_type = extensions::mojom::ContextType::kWebUi;
  call.source_url = GURL(kNewTabPage);
  // `args` has to be an array. Its JSON text loses the first and last character, the brackets, so
  // ["unknown",{}] prints as "unknown",{} between the parentheses, and an empty array prints as
  // nothing.
  std::cout << name << "(" << Text(call.arguments).substr(1, Text(call.arguments).size() - 2)
            << ")\n";
  // The callback sets these by reference, and they are read as soon as the dispatch returns, so an
  // answer counts only when it arrives during that call.
  bool answered = false;
  bool succeeded = false;
  extensions::DispatchExtensionFunction(
      call, [&](ExtensionFunction::ResponseType type, const nlohmann::json& results,
                const std::string& error) {
        answered = true;
        succeeded = type == ExtensionFunction::SUCCEEDED;
        std::cout << "  answer: " << TypeName(type) << " " << Text(results);
        if (!error.empty())
          std::cout << " \"" << error << "\"";
        std::cout << "\n";
      });
  if (!answered)
    std::cout << "  no answer\n";
  // An error, a bad message and a missing answer all give false, which main turns into its exit
  // status.
  return answered && succeeded;
}

}  // namespace

// Exits with 2 for wrong usage, 1 when a folder cannot be made or one of the four calls fails, and
// 0 otherwise.
int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: velmora_storage_demo [parent-folder]\n";
    return 2;
  }
  const std::filesystem::path parent =
      argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
  // Declared before the profile, so it is destroyed after it.
  base::AtExitManager at_exit;
  // The product's builder is handed over before the factories are built, and both steps come
  // before the profile's services are created.
  keyed_service::SetProductServiceFactoriesBuilder(&BuildVelmoraProfileServiceFactories);
  BuildAllProfileServiceFactories();
  RegisterVelmoraExtensionApi();

  // mkdtemp overwrites the six X's in place, so the template must be a writable string; afterwards
  // `folder` holds the real name.
  std::string folder = (parent / "velmora_demo_XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::cerr << "velmora_storage_demo: cannot create a temporary folder in " << parent << "\n";
    return 1;
  }
  const std::filesystem::path profile_dir = std::filesystem::path(folder) / "Default";
  std::error_code error;
  // The answer is also false, without an error, for a folder that already exists, but the parent
  // is new and empty, so false means a failure here.
  if (!std::filesystem::create_directory(profile_dir, error)) {
    std::cerr << "velmora_storage_demo: cannot create " << profile_dir << ": " << error.message()
              << "\n";
    return 1;
  }

  content::BrowserContext profile(profile_dir, /*off_the_record=*/false);
  BrowserContextDependencyManager::GetInstance()->CreateBrowserContextServices(&profile);
  // Added before the first call, so that the events of both set calls can be heard.
  extensions::EventRouter::Get(&profile)->AddEventListener(
      kVelmoraOnChangedEventName, "", GURL(kNewTabPage), [](const extensions::Event& event) {
        std::cout << "  event heard by " << kNewTabPage << ": " << event.event_name
                  << Text(event.event_args) << "\n";
      });

  std::cout << "profile: " << profile_dir.string() << " (regular)\n\n";
  // With &= a failed call does not skip the later ones, and its false stays in `ok` to the end.
  bool ok = true;
  // The outermost braces make the argument list and the next pair the object, which gives
  // [{"key":"greeting","value":"Hello from Velmora"}].
  ok &= CallFromNewTabPage(&profile, kVelmoraSetFunctionName,
                           {{{"key", "greeting"}, {"value", "Hello from Velmora"}}});
  // The same key again, to show the answer and any event for a key that has been set before.
  ok &= CallFromNewTabPage(&profile, kVelmoraSetFunctionName,
                           {{{"key", "greeting"}, {"value", "Hello again"}}});
  // A list whose elements are not all pairs becomes an array, here ["greeting",{}].
  ok &=
      CallFromNewTabPage(&profile, kVelmoraGetFunctionName, {"greeting", nlohmann::json::object()});
  // No call here sets this key, yet the result counts towards `ok`, so exit status 0 needs this
  // get to succeed too.
  ok &=
      CallFromNewTabPage(&profile, kVelmoraGetFunctionName, {"unknown", nlohmann::json::object()});

  // The services have to go while the context they were created for still exists, hence before
  // main returns.
  BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(&profile);
  const std::filesystem::path db = profile_dir / kVelmoraStorageDbFileName;
  std::cout << "\ndatabase: " << db.string() << "\n"
            << "  read it with: sqlite3 '" << db.string()
            << "' 'SELECT id, name, value FROM velmora_keys'\n";
  return ok ? 0 : 1;
}
