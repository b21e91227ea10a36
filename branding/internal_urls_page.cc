#include "branding/internal_urls_page.h"

#include <re2/re2.h>

#include <string_view>

namespace branding {
namespace {

struct Replacement {
  const char* pattern;
  const char* replacement;
};

constexpr Replacement kReplacements[] = {
    {"Chrome URLs", "Velmora URLs"},
    {"List of chrome://internals pages", "List of Velmora://internals pages"},
    {">chrome://", ">Velmora://"},
};

constexpr std::string_view kRemovedLineMarker = "Velmora://memories";

}  // namespace

std::string RenderInternalUrlsPage(std::string page) {
  for (const Replacement& step : kReplacements) {
    // Quoted, so the texts stay literal whatever they hold.
    const RE2 pattern(RE2::QuoteMeta(step.pattern));
    RE2::GlobalReplace(&page, pattern, step.replacement);
  }

  size_t line_start = 0;
  while (line_start <= page.size()) {
    const size_t newline = page.find('\n', line_start);
    const size_t line_end = newline == std::string::npos ? page.size() : newline;
    if (std::string_view(page).substr(line_start, line_end - line_start).find(kRemovedLineMarker) !=
        std::string_view::npos) {
      // The line and one of the separators around it go; a last line takes the one before it.
      if (newline != std::string::npos)
        page.erase(line_start, newline + 1 - line_start);
      else
        page.erase(line_start == 0 ? 0 : line_start - 1);
      break;
    }
    if (newline == std::string::npos)
      break;
    line_start = newline + 1;
  }
  return page;
}

}  // namespace branding
