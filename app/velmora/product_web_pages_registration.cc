/*
 * Hands the branding layer's functions to the browser platform: one shared string filler for each
 * listed WebUI host, a path filler for the New Tab page host, and one handler per command id, with
 * the New Tab page's own resources added in between.
 */
#include "app/velmora/product_web_pages_registration.h"

#include "branding/new_tab_page_resources.h"
#include "branding/product_page_links.h"
#include "branding/webui_page_strings.h"
#include "platform/browser/browser_commands.h"
#include "platform/browser/webui_pages.h"

namespace velmora_shell {

void RegisterProductWebPages() {
  for (const branding::PageStrings& page : branding::WebUIPageStrings())
    chrome::SetDataSourceFiller(page.host, &branding::AddProductPageStrings);
  chrome::SetDataSourceFiller(chrome::kChromeUINewTabPageHost,
                              &branding::AddNewTabPageResourcePaths);
  branding::AddNewTabPageProductResources();
  for (const branding::PageCommand& command : branding::PageCommands())
    chrome::SetCommandHandler(command.command_id, command.run);
}

}  // namespace velmora_shell
