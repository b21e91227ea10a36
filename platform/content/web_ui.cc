/*
 * Seeds each page object's list of requestable schemes from a process-wide provider, which the
 * constructor consults once, so a provider set later does not reach objects that already exist.
 */
#include "platform/content/web_ui.h"

namespace content {
namespace {

std::vector<std::string> (*g_requestable_schemes_provider)() = nullptr;

}  // namespace

void SetWebUIRequestableSchemesProvider(std::vector<std::string> (*provider)()) {
  g_requestable_schemes_provider = provider;
}

WebUI::WebUI()
    : requestable_schemes_(g_requestable_schemes_provider
                               ? g_requestable_schemes_provider()
                               : std::vector<std::string>{"chrome", "file"}) {}

void WebUI::AddRequestableScheme(std::string_view scheme) {
  requestable_schemes_.emplace_back(scheme);
}

}  // namespace content
