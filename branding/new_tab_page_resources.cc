/*
 * Maps the New Tab page's request paths to resource ids and supplies the contents of the product's
 * own files. One constant table drives both steps: AddNewTabPageProductResources puts the embedded
 * files into the resource pack, and AddNewTabPageResourcePaths registers the paths with a data
 * source. The two steps are linked by the ids alone, so a row's id must be the same in both.
 */
#include "branding/new_tab_page_resources.h"

#include <mutex>
#include <vector>

#include "branding/new_tab_page_pack.h"
#include "platform/extensions/component_extension_resources.h"

namespace branding {
namespace {

// The generated table with the product's rows spliced in: six images after the platform's icons,
// and the product's page after the untrusted-frame files.
constexpr NewTabPageResource kNewTabPageResources[] = {
    {"icons/chevron.svg", 20830, false},
    {"icons/copy.svg", 20831, false},
    {"icons/drag_drop_illustration.svg", 20832, false},
    {"icons/drive_logo.svg", 20833, false},
    {"icons/facebook.svg", 20834, false},
    {"icons/generic_globe.svg", 20835, false},
    {"icons/google_logo.svg", 20836, false},
    {"icons/icon_pencil.svg", 20837, false},
    {"icons/info.svg", 20838, false},
    {"icons/link.svg", 20839, false},
    {"icons/mail.svg", 20840, false},
    {"icons/mic.svg", 20841, false},
    {"icons/offline_dialog.svg", 20842, false},
    {"icons/share_unfilled.svg", 20843, false},
    {"icons/sparkle.svg", 20844, false},
    {"icons/twitter.svg", 20845, false},
    {"icons/background.png", 20846, true},
    {"icons/logo.png", 20847, true},
    {"icons/presearch-logo.svg", 20848, true},
    {"icons/velmora-logo.svg", 20849, true},
    {"icons/vivur.png", 20850, true},
    {"icons/rarazo.png", 20851, true},
    {"modules/v2/calendar/icons/attachment.svg", 20852, false},
    {"modules/v2/calendar/icons/location.svg", 20853, false},
    {"file_suggestion.mojom-webui.js", 20854, false},
    {"google_calendar.mojom-webui.js", 20855, false},
    {"history_types.mojom-webui.js", 20856, false},
    {"new_tab_page.mojom-webui.js", 20857, false},
    {"most_relevant_tab_resumption.mojom-webui.js", 20858, false},
    {"new_tab_page.html", 20859, false},
    {"shared_vars.css", 20860, false},
    {"untrusted/background_image.html", 20861, false},
    {"untrusted/background_image.js", 20862, false},
    {"untrusted/image.html", 20863, false},
    {"untrusted/one_google_bar.html", 20864, false},
    {"untrusted/one_google_bar.js", 20865, false},
    {"main.js", 20866, true},
    {"styles.css", 20867, true},
    {"index.html", 20868, true},
    {"new_tab_page.js", 20869, false},
    {"lazy_load.js", 20870, false},
    {"shared.rollup.js", 20871, false},
};

}  // namespace

std::span<const NewTabPageResource> NewTabPageResources() {
  // The span views a constant with static storage, so callers may keep it.
  return kNewTabPageResources;
}

void AddNewTabPageProductResources() {
  // Makes repeated calls harmless, and concurrent ones too: a second caller waits until the first
  // has filled the pack.
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<ui::DataResource> pack;
    // Going through the table rather than the embedded files puts the entries in ascending id
    // order.
    for (const NewTabPageResource& row : kNewTabPageResources) {
      // The embedded files are the product's, so the platform's rows have nothing to add here.
      if (!row.product)
        continue;
      for (size_t i = 0; i < resources::kNewTabPageFilesSize; ++i) {
        const resources::EmbeddedFile& file = resources::kNewTabPageFiles[i];
        // Compares the characters, not the pointers. A row without an embedded file of exactly
        // this path adds no entry, so renaming a file means changing its row too.
        if (row.path == file.path)
          pack.push_back({row.id, file.data, file.size});
      }
    }
    // With each product row matched, this hands over nine entries: ids 20846 to 20851 and 20866 to
    // 20868.
    ui::AddDataResources(pack.data(), pack.size());
  });
}

void AddNewTabPageResourcePaths(content::WebUIDataSourceImpl* source) {
  for (const NewTabPageResource& row : kNewTabPageResources)
    source->AddResourcePath(row.path, row.id);
  // The empty path is the bare address. It gets the platform's document, 20859, and not the
  // product's "index.html", 20868.
  source->AddResourcePath("", kNewTabPageDocumentResourceId);
}

}  // namespace branding
