// The product's New Tab page files, embedded at build time from resources/new_tab_page.
#ifndef BRANDING_NEW_TAB_PAGE_PACK_H_
#define BRANDING_NEW_TAB_PAGE_PACK_H_

#include <cstddef>

namespace branding::resources {

struct EmbeddedFile {
  const char* path;  // relative to the page's address
  const unsigned char* data;
  size_t size;
};

// Sorted by path.
extern const EmbeddedFile kNewTabPageFiles[];
extern const size_t kNewTabPageFilesSize;

}  // namespace branding::resources

#endif  // BRANDING_NEW_TAB_PAGE_PACK_H_
