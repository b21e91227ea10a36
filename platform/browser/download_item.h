// A download as the download commands read it.
#ifndef PLATFORM_BROWSER_DOWNLOAD_ITEM_H_
#define PLATFORM_BROWSER_DOWNLOAD_ITEM_H_

#include "platform/keyed_service/browser_context.h"

namespace download {

inline constexpr int DOWNLOAD_DANGER_TYPE_NOT_DANGEROUS = 0;
inline constexpr int DOWNLOAD_DANGER_TYPE_DANGEROUS_URL = 3;
inline constexpr int DOWNLOAD_DANGER_TYPE_UNCOMMON_CONTENT = 5;

inline constexpr int DOWNLOAD_INTERRUPT_REASON_NONE = 0;

struct DownloadItem {
  // Null once the download's profile is gone.
  content::BrowserContext* browser_context = nullptr;
  // The platform's numeric interruption-reason code, as its download trace records it.
  int last_reason = DOWNLOAD_INTERRUPT_REASON_NONE;
  int danger_type = DOWNLOAD_DANGER_TYPE_NOT_DANGEROUS;
};

}  // namespace download

#endif  // PLATFORM_BROWSER_DOWNLOAD_ITEM_H_
