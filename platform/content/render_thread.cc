/*
 * Registers the browser's internal schemes with the renderer's security policy, after the
 * embedder's hook if one is set.
 */
#include "platform/content/render_thread.h"

#include "platform/content/web_security_policy.h"

namespace content {
namespace {

// Read once in each RegisterRendererSchemes call, so it must be set before that call to have an
// effect. Setting it again replaces the earlier hook.
void (*g_internal_scheme_hook)() = nullptr;

}  // namespace

void SetInternalSchemeRegistrationHook(void (*hook)()) {
  g_internal_scheme_hook = hook;
}

void RegisterRendererSchemes() {
  using blink::WebSecurityPolicy;
  // The policy keeps registrations in the order they are made, so moving this call would change
  // that order.
  if (g_internal_scheme_hook)
    g_internal_scheme_hook();

  WebSecurityPolicy::RegisterSchemeAsDisplayIsolated("chrome");
  WebSecurityPolicy::RegisterSchemeAsNotAllowingJavascriptUrls("chrome");
  WebSecurityPolicy::RegisterSchemeAsWebUI("chrome");
  // The two features are independent and are read at this moment; enabling one later adds nothing
  // by itself.
  if (base::FeatureList::IsEnabled(kEnableServiceWorkersForChromeScheme))
    WebSecurityPolicy::RegisterSchemeAsAllowingServiceWorkers("chrome");
  if (base::FeatureList::IsEnabled(kWebUICodeCache))
    WebSecurityPolicy::RegisterSchemeAsCodeCacheWithHashing("chrome");

  // Gets the same three unconditional registrations as chrome, but neither of the two that depend
  // on a feature.
  WebSecurityPolicy::RegisterSchemeAsDisplayIsolated("chrome-untrusted");
  WebSecurityPolicy::RegisterSchemeAsNotAllowingJavascriptUrls("chrome-untrusted");
  WebSecurityPolicy::RegisterSchemeAsWebUI("chrome-untrusted");
  for (const char* scheme : {"devtools", "view-source", "chrome-error", "googlechrome"})
    WebSecurityPolicy::RegisterSchemeAsDisplayIsolated(scheme);
}

}  // namespace content
