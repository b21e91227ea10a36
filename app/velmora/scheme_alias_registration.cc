/*
 * Joins the branding layer's rules for the velmora scheme to the platform code that needs them.
 * InstallSchemeAlias passes one plain function to each platform hook, and SetUpUrlPlatform then
 * runs the platform's URL start-up. The hooks come first because that start-up reads them: a
 * scheme hook set afterwards would miss the building of the scheme lists.
 */
#include "app/velmora/scheme_alias_registration.h"

#include "branding/handled_schemes.h"
#include "branding/internal_urls_page.h"
#include "branding/scheme_alias.h"
#include "platform/browser/about_ui.h"
#include "platform/browser/autocomplete_scheme_classifier.h"
#include "platform/browser/browser_navigator.h"
#include "platform/browser/browser_schemes.h"
#include "platform/browser/browser_url_handlers.h"
#include "platform/browser/kill_page_check.h"
#include "platform/browser/location_bar_model.h"
#include "platform/browser/omnibox_copy.h"
#include "platform/browser/tab_hover_card.h"
#include "platform/content/browser_url_handler.h"
#include "platform/content/content_schemes.h"
#include "platform/content/render_thread.h"
#include "platform/content/web_ui.h"

namespace velmora_shell {

void InstallSchemeAlias() {
  chrome::SetProductSchemesHook(&branding::AddVelmoraSchemes);
  content::SetInternalSchemeRegistrationHook(&branding::RegisterVelmoraRendererSchemes);
  content::SetWebUIRequestableSchemesProvider(&branding::WebUIRequestableSchemes);
  chrome::SetHandledSchemeTest(&branding::IsHandledScheme);
  chrome::SetTypedSchemeAliasTest(&branding::IsVelmoraTypedScheme);
  chrome::SetNavigationUrlHook(&branding::NavigateVelmoraAsChrome);
  chrome::SetInternalPageRewriter(&branding::RewriteInternalPageUrl);
  chrome::SetFormattedStringHook(&branding::RewriteInternalSchemeForDisplay);
  chrome::SetCopiedUrlHook(&branding::AliasCopiedChromeUrl);
  chrome::SetHoverCardTextHook(&branding::UpdateHoverCardText);
  chrome::SetKillPageTest(&branding::IsBrowserKillPageUrl);
  chrome::SetInternalUrlsPageRenderer(&branding::RenderInternalUrlsPage);
}

void SetUpUrlPlatform() {
  // The browser's schemes go in as a callback, so the content layer decides when to ask for them
  // and this code never handles the lists itself.
  content::RegisterContentSchemes(&chrome::RegisterBrowserSchemes);
  chrome::RegisterBrowserURLHandlers(content::BrowserURLHandler::GetInstance());
  chrome::RegisterAboutUIDataSources();
}

}  // namespace velmora_shell
