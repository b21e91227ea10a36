// The New Tab page's resource table: the request paths of chrome://new-tab-page/ and the
// resource-pack entries that answer them, the product's own files among the platform's.
#ifndef BRANDING_NEW_TAB_PAGE_RESOURCES_H_
#define BRANDING_NEW_TAB_PAGE_RESOURCES_H_

#include <span>
#include <string_view>

#include "platform/content/web_ui_data_source.h"

namespace branding {

struct NewTabPageResource {
  std::string_view path;
  int id;
  bool product;  // one of the product's files, which this repository holds
};

inline constexpr int kNewTabPageFirstResourceId = 20830;
// "new_tab_page.html", which also answers the bare address.
inline constexpr int kNewTabPageDocumentResourceId = 20859;

// The 42 rows in table order; the ids run from 20830 without gaps.
std::span<const NewTabPageResource> NewTabPageResources();

// Adds the product's files to the resource pack under their rows' ids. Idempotent.
void AddNewTabPageProductResources();

// The data-source filler of the page: every row in order, then the empty path to the document.
void AddNewTabPageResourcePaths(content::WebUIDataSourceImpl* source);

}  // namespace branding

#endif  // BRANDING_NEW_TAB_PAGE_RESOURCES_H_
