/*
 * Fills the platform's scheme lists with the browser's own entries, then lets one optional hook
 * add to the same object. The hook sits in a process-wide pointer that is read during
 * registration, so it has to be set before RegisterBrowserSchemes runs.
 */
#include "platform/browser/browser_schemes.h"

namespace chrome {
namespace {

void (*g_product_schemes_hook)(content::Schemes*) = nullptr;

}  // namespace

void SetProductSchemesHook(void (*hook)(content::Schemes*)) {
  g_product_schemes_hook = hook;
}

void RegisterBrowserSchemes(content::Schemes* schemes) {
  for (const char* scheme :
       {"chrome-extension", "isolated-app", "chrome-native", "chrome-search", "chrome-distiller"}) {
    schemes->standard_schemes.emplace_back(scheme);
  }
  // A scheme gets just the treatments whose lists name it: chrome-distiller, for example, is
  // standard and savable but not added to the secure or CORS lists.
  schemes->referrer_schemes.emplace_back("chrome-extension");
  schemes->savable_schemes.emplace_back("chrome-extension");
  schemes->savable_schemes.emplace_back("chrome-distiller");
  schemes->secure_schemes.emplace_back("chrome-search");
  schemes->secure_schemes.emplace_back("chrome-native");
  schemes->secure_schemes.emplace_back("isolated-app");
  schemes->cors_enabled_schemes.emplace_back("chrome-extension");
  schemes->cors_enabled_schemes.emplace_back("chrome-search");
  schemes->csp_bypassing_schemes.emplace_back("chrome-extension");
  schemes->service_worker_schemes.emplace_back("chrome-extension");
  schemes->extension_schemes.emplace_back("chrome-extension");
  schemes->empty_document_schemes.emplace_back("chrome-native");
  // The hook gets the whole struct, so it can also change the entries made above.
  if (g_product_schemes_hook)
    g_product_schemes_hook(schemes);
}

}  // namespace chrome
