// The product's web pages at their platform points: the WebUI pages' data sources, the New Tab
// page's resources and the browser commands that open a product page.
#ifndef APP_VELMORA_PRODUCT_WEB_PAGES_REGISTRATION_H_
#define APP_VELMORA_PRODUCT_WEB_PAGES_REGISTRATION_H_

namespace velmora_shell {

// Once per process, at start-up.
void RegisterProductWebPages();

}  // namespace velmora_shell

#endif  // APP_VELMORA_PRODUCT_WEB_PAGES_REGISTRATION_H_
