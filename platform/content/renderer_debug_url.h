// URLs that the renderer treats as debugging commands instead of pages.
#ifndef PLATFORM_CONTENT_RENDERER_DEBUG_URL_H_
#define PLATFORM_CONTENT_RENDERER_DEBUG_URL_H_

#include "platform/url/gurl.h"

namespace content {

// The chrome: pages that crash, kill or hang a renderer or the GPU process, by host.
inline constexpr const char* kRendererDebugHosts[] = {
    "badcastcrash",
    "crash",
    "gpuclean",
    "gpucrash",
    "gpuhang",
    "hang",
    "kill",
    "memory-pressure-critical",
    "memory-pressure-moderate",
    "shorthang",
};

// True for javascript: URLs and for chrome: URLs whose host is one of kRendererDebugHosts.
bool IsRendererDebugURL(const GURL& url);

}  // namespace content

#endif  // PLATFORM_CONTENT_RENDERER_DEBUG_URL_H_
