/*
 * Keeps the process-wide list of browser windows and the tabs within each. Create puts a window in
 * the list, which owns it until Close or CloseAllBrowsers destroys it, so the Browser pointers
 * handed out are borrowed. A window is also its tabs' delegate: OpenURL sends a request through
 * the full Navigate, while OpenURLFromTab only has it placed.
 */
#include "platform/browser/browser.h"

#include <algorithm>

#include "platform/browser/browser_navigator.h"

namespace {

// Raised before use, so the first window gets 1 and 0 is left to mean no window.
int g_last_browser_id = 0;

// Oldest first.
std::vector<std::unique_ptr<Browser>>& Windows() {
  static auto* windows = new std::vector<std::unique_ptr<Browser>>;
  return *windows;
}

chrome::NavigateParams ToNavigateParams(Browser* browser, const content::OpenURLParams& params) {
  chrome::NavigateParams navigate(browser, params.url, params.transition);
  navigate.disposition = params.disposition;
  navigate.referrer = params.referrer;
  navigate.is_renderer_initiated = params.is_renderer_initiated;
  navigate.user_gesture = params.user_gesture;
  return navigate;
}

}  // namespace

Browser::Browser(content::BrowserContext* profile, Type type)
    : id_(++g_last_browser_id), profile_(profile), type_(type) {}

Browser::~Browser() = default;

Browser* Browser::Create(content::BrowserContext* profile, Type type) {
  Windows().push_back(std::unique_ptr<Browser>(new Browser(profile, type)));
  return Windows().back().get();
}

content::WebContents* Browser::AddTab(const GURL& url,
                                      bool foreground,
                                      content::WebContents* opener) {
  tabs_.push_back(std::make_unique<content::WebContents>(profile_));
  content::WebContents* contents = tabs_.back().get();
  contents->SetDelegate(this);
  contents->SetOpener(opener);
  contents->LoadURL(url);
  // The first tab becomes active even when a background tab was asked for, since -1 stands for a
  // window without tabs.
  if (foreground || active_index_ < 0)
    active_index_ = tab_count() - 1;
  return contents;
}

void Browser::CloseTabAt(int index) {
  tabs_.erase(tabs_.begin() + index);
  // Closing at or before the active tab shifts the index down: with tab 2 active, closing 0 gives
  // 1, the same tab, and closing 2 gives 1, the tab before. With tab 0 active, closing 0 keeps
  // index 0, now the next tab.
  if (active_index_ >= index)
    active_index_ = tabs_.empty() ? -1 : std::max(0, active_index_ - 1);
}

content::WebContents* Browser::OpenURL(const content::OpenURLParams& params) {
  chrome::NavigateParams navigate = ToNavigateParams(this, params);
  chrome::Navigate(&navigate);
  return navigate.navigated_or_inserted_contents;
}

content::WebContents* Browser::OpenURLFromTab(content::WebContents* source,
                                              const content::OpenURLParams& params) {
  chrome::NavigateParams navigate = ToNavigateParams(this, params);
  chrome::PlaceNavigation(&navigate);
  return navigate.navigated_or_inserted_contents;
}

void Browser::Close() {
  auto& windows = Windows();
  const auto found = std::find_if(windows.begin(), windows.end(),
                                  [this](const auto& window) { return window.get() == this; });
  // Erasing destroys this object, so nothing may touch its members afterwards.
  if (found != windows.end())
    windows.erase(found);
}

namespace chrome {

std::vector<Browser*> GetAllBrowsers() {
  std::vector<Browser*> browsers;
  for (const auto& window : Windows())
    browsers.push_back(window.get());
  return browsers;
}

Browser* FindTabbedBrowser(const content::BrowserContext* profile) {
  const auto& windows = Windows();
  // Walks from the newest end, so the latest match is found first; popup and app windows are
  // passed over.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->profile() == profile && (*it)->is_type_normal())
      return it->get();
  }
  return nullptr;
}

void CloseAllBrowsers() {
  Windows().clear();
}

ScopedTabbedBrowserDisplayer::ScopedTabbedBrowserDisplayer(content::BrowserContext* profile)
    : browser_(FindTabbedBrowser(profile)) {
  if (!browser_)
    browser_ = Browser::Create(profile);
  browser_->Show();
}

}  // namespace chrome
