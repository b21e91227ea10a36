/*
 * Treats a text as if it were typed into the location bar, navigates to it and describes the
 * resulting page in lines of text. TypeAndEnter checks the text and navigates; OpenAddress then
 * passes the page it returns through the functions in kReportSteps, each of which appends the
 * lines that apply. Text that is not an address gives a single line and a status of its own.
 * PrintReportLines is separate, so the lines can be used without writing them.
 */
#include "app/velmora/open_address.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "branding/scheme_alias.h"
#include "platform/base/utf_string_conversions.h"
#include "platform/browser/about_ui.h"
#include "platform/browser/autocomplete_scheme_classifier.h"
#include "platform/browser/browser_navigator.h"
#include "platform/browser/location_bar_model.h"
#include "platform/browser/webui_pages.h"
#include "platform/content/url_data_source.h"
#include "platform/url/gurl.h"
#include "platform/url/url_constants.h"
#include "platform/url/url_util.h"

namespace velmora_shell {
namespace {

// RunBrowserStartup returns this as the process's status, where 1 already means that a directory
// could not be used.
constexpr int kNotAnAddressStatus = 2;

// What the navigation left behind, for the report steps.
struct OpenedPage {
  // The page is looked up by loaded_url, while the location bar shows virtual_url; the two may
  // differ. The profile is borrowed from the caller.
  GURL loaded_url;
  GURL virtual_url;
  content::BrowserContext* profile;
};

using Lines = std::vector<std::string>;

void NavigatesToStep(const OpenedPage& page, Lines* lines) {
  lines->push_back("navigates to: " + page.loaded_url.spec());
}

void LocationBarStep(const OpenedPage& page, Lines* lines) {
  lines->push_back("location bar: " +
                   base::UTF16ToUTF8(chrome::GetLocationBarText(page.virtual_url)));
}

// The about pages, whose text the product builds or passes on as the platform's.
void PageTextStep(const OpenedPage& page, Lines* lines) {
  const GURL& url = page.loaded_url;
  // Other pages add nothing here, even when they have a data source.
  if (!url.SchemeIs(url::kChromeUIScheme) ||
      std::find(std::begin(chrome::kAboutUIHosts), std::end(chrome::kAboutUIHosts), url.host()) ==
          std::end(chrome::kAboutUIHosts)) {
    return;
  }
  content::URLDataSource* source = content::URLDataSource::ForUrl(url);
  if (!source)
    return;
  std::optional<std::string> text;
  // The callback fills a local by reference and the local is read at once, so only text delivered
  // during this call is printed; otherwise the step adds no lines.
  source->StartDataRequest(url,
                           [&text](std::optional<std::string> data) { text = std::move(data); });
  if (!text)
    return;
  lines->push_back("page:");
  std::string_view rest = *text;
  // Splits at newlines: "a\n\nb\n" gives "a", an empty line and "b", and the final newline adds no
  // further line. `rest` points into `text`, and emplace_back copies each piece into the report.
  while (!rest.empty()) {
    const size_t newline = rest.find('\n');
    lines->emplace_back(rest.substr(0, newline));
    rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
  }
}

// A WebUI page whose data source the product fills: the resource that answers the request, named
// by its path (the bare address by the row it maps to), and the number of load-time strings.
void WebUIPageStep(const OpenedPage& page, Lines* lines) {
  const content::WebUIDataSourceImpl* source =
      chrome::CreateWebUIPage(page.loaded_url, page.profile);
  if (!source)
    return;
  // A URL that matches no resource still gets the count of strings below.
  if (const std::optional<int> id = source->ResourceIdForUrl(page.loaded_url)) {
    // Drops the leading slash. For the bare address "/" nothing is left, so the first path listed
    // for the resource is shown instead.
    std::string path = page.loaded_url.path().substr(1);
    if (path.empty()) {
      const std::vector<std::string> paths = source->PathsForResource(*id);
      if (!paths.empty())
        path = paths.front();
    }
    lines->push_back("served: " + path + " (resource " + std::to_string(*id) + ")");
  }
  lines->push_back("strings: " + std::to_string(source->localized_strings().size()));
}

void KillPageStep(const OpenedPage& page, Lines* lines) {
  if (branding::IsBrowserKillPageUrl(page.loaded_url))
    lines->push_back("kill page: yes");
}

// The order here is the order of the lines in the report. A step that does not apply to the page
// simply adds nothing, so OpenAddress needs no conditions.
constexpr void (*kReportSteps[])(const OpenedPage&, Lines*) = {
    &NavigatesToStep, &LocationBarStep, &PageTextStep, &WebUIPageStep, &KillPageStep,
};

// The location bar's Enter: only text with a scheme that classifies as an address navigates.
std::optional<OpenedPage> TypeAndEnter(std::string_view text, content::BrowserContext* profile) {
  // Text without a scheme is turned down rather than searched for, and the scheme is classified
  // before a GURL is made.
  std::string_view scheme;
  if (!url::ExtractScheme(text, &scheme) ||
      chrome::ClassifyTypedScheme(scheme) != chrome::OmniboxInputType::URL) {
    return std::nullopt;
  }
  // Carries data both ways: url and initiating_profile go in, and Navigate leaves navigated,
  // loaded_url and virtual_url to be read.
  chrome::NavigateParams params;
  params.url = GURL(text);
  params.initiating_profile = profile;
  if (!params.url.is_valid())
    return std::nullopt;
  chrome::Navigate(&params);
  // A navigation that did not happen, or ended without a valid URL, is reported like text that is
  // no address, so the report steps can rely on a valid loaded_url.
  if (!params.navigated || !params.loaded_url.is_valid())
    return std::nullopt;
  return OpenedPage{params.loaded_url, params.virtual_url, profile};
}

}  // namespace

OpenAddressReport OpenAddress(std::string_view text, content::BrowserContext* profile) {
  OpenAddressReport report;
  const std::optional<OpenedPage> page = TypeAndEnter(text, profile);
  if (!page) {
    report.exit_status = kNotAnAddressStatus;
    report.lines.push_back("not an address");
    return report;
  }
  for (const auto step : kReportSteps)
    step(*page, &report.lines);
  return report;
}

void PrintReportLines(const std::vector<std::string>& lines, FILE* out) {
  // Writing by length keeps null characters that page text may contain. One flush at the end is
  // enough for the whole list.
  for (const std::string& line : lines) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
  }
  std::fflush(out);
}

}  // namespace velmora_shell
