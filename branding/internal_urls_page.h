// The product's form of the internal-URLs page (chrome://chrome-urls).
#ifndef BRANDING_INTERNAL_URLS_PAGE_H_
#define BRANDING_INTERNAL_URLS_PAGE_H_

#include <string>

namespace branding {

// Rebrands the page text as the platform built it: "Chrome URLs", the internals heading and the
// visible ">chrome://" texts become Velmora's (link targets keep chrome://), then the first line
// that contains "Velmora://memories" is removed. A text with no such line keeps its lines as they
// were.
std::string RenderInternalUrlsPage(std::string page);

}  // namespace branding

#endif  // BRANDING_INTERNAL_URLS_PAGE_H_
