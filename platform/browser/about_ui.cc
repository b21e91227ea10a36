/*
 * Builds the HTML text of three built-in about pages and serves it through a data source picked by
 * host name. The chrome-urls page is generated from the internal-page tables and may be replaced
 * by one process-wide renderer before it is returned; the other two are fixed text. Registration
 * creates one source per host, and a request builds its page afresh and runs the callback before
 * returning.
 */
#include "platform/browser/about_ui.h"

#include <memory>

#include "platform/browser/internal_pages.h"

namespace chrome {
namespace {

std::string (*g_internal_urls_page_renderer)(std::string) = nullptr;

// Leaves html and body open, so a page must end with kPageEnd. The title is inserted as it stands,
// without escaping.
std::string PageHead(std::string_view title) {
  std::string text = "<!DOCTYPE HTML>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  text += title;
  text += "</title>\n</head>\n<body>\n";
  return text;
}

constexpr char kPageEnd[] = "</body>\n</html>\n";

}  // namespace

void SetInternalUrlsPageRenderer(std::string (*renderer)(std::string page)) {
  g_internal_urls_page_renderer = renderer;
}

std::string BuildChromeUrlsPage() {
  std::string html = PageHead("Chrome URLs");
  html += "<h2>List of Chrome URLs</h2>\n<ul>\n";
  for (const InternalPage& page : kInternalPages) {
    const std::string address = std::string(page.scheme) + "://" + std::string(page.host);
    // An unlinked page is listed as plain text; a linked one gets a trailing slash in its href
    // only.
    if (page.linked)
      html += "<li><a href='" + address + "/'>" + address + "</a></li>\n";
    else
      html += "<li>" + address + "</li>\n";
  }
  html += "</ul>\n<a id=\"internals\"><h2>List of chrome://internals pages</h2></a>\n<ul>\n";
  for (std::string_view path : kInternalsPaths) {
    const std::string page = "chrome://internals/" + std::string(path);
    html += "<li><a href='" + page + "'>" + page + "</a></li>\n";
  }
  html += "</ul>\n<h2>For Debug</h2>\n";
  html +=
      "<p>These pages crash, hang or quit parts of the browser; type one into the address bar "
      "to use it.</p>\n<ul>\n";
  for (std::string_view address : kDebugPageUrls)
    html += "<li>" + std::string(address) + "</li>\n";
  html += "</ul>\n";
  html += kPageEnd;
  return html;
}

std::string BuildCreditsPage() {
  return PageHead("Credits") +
         "<h1>Credits</h1>\n<p>Open-source software used in this browser and its licenses.</p>\n"
         "<p>See also <a href='chrome://terms/'>chrome://terms</a>.</p>\n" +
         kPageEnd;
}

std::string BuildTermsPage() {
  return PageHead("Terms of Service") +
         "<h1>Terms of Service</h1>\n<p>The terms under which this browser is offered.</p>\n" +
         kPageEnd;
}

void AboutUIHTMLSource::StartDataRequest(const GURL& url, GotDataCallback callback) {
  // Stays empty for a source name other than the three below, and the callback then receives
  // nullopt.
  std::optional<std::string> page;
  if (source_name_ == "chrome-urls") {
    page = BuildChromeUrlsPage();
    // The text is moved into the renderer, whose result takes its place.
    if (g_internal_urls_page_renderer)
      page = g_internal_urls_page_renderer(std::move(*page));
  } else if (source_name_ == "credits") {
    page = BuildCreditsPage();
  } else if (source_name_ == "terms") {
    page = BuildTermsPage();
  }
  std::move(callback).Run(std::move(page));
}

void RegisterAboutUIDataSources() {
  for (std::string_view host : kAboutUIHosts)
    content::URLDataSource::Add(std::make_unique<AboutUIHTMLSource>(host));
}

}  // namespace chrome
