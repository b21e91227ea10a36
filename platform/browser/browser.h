// Browser windows: each holds tabs of one profile, one of them active. The process-wide list owns
// every window from its creation until it is closed.
#ifndef PLATFORM_BROWSER_BROWSER_H_
#define PLATFORM_BROWSER_BROWSER_H_

#include <memory>
#include <vector>

#include "platform/content/web_contents.h"
#include "platform/keyed_service/browser_context.h"

class Browser : public content::WebContentsDelegate {
 public:
  enum class Type { kNormal, kPopup, kApp };

  // A hidden window without tabs, added to the list.
  static Browser* Create(content::BrowserContext* profile, Type type = Type::kNormal);
  ~Browser() override;
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Unique in the process, never 0.
  int id() const { return id_; }
  content::BrowserContext* profile() const { return profile_; }
  Type type() const { return type_; }
  bool is_type_normal() const { return type_ == Type::kNormal; }
  bool is_shown() const { return shown_; }
  void Show() { shown_ = true; }

  int tab_count() const { return static_cast<int>(tabs_.size()); }
  content::WebContents* GetWebContentsAt(int index) const { return tabs_[index].get(); }
  // -1 without tabs.
  int active_index() const { return active_index_; }
  content::WebContents* GetActiveWebContents() const {
    return active_index_ < 0 ? nullptr : tabs_[active_index_].get();
  }
  void ActivateTabAt(int index) { active_index_ = index; }
  // Appends a tab showing `url`; `opener` may be null.
  content::WebContents* AddTab(const GURL& url, bool foreground, content::WebContents* opener);
  // Destroys the tab; the one before it becomes active if it was.
  void CloseTabAt(int index);

  // Opens the page in this window as the navigate operation does (and is recorded as a request
  // to this window).
  content::WebContents* OpenURL(const content::OpenURLParams& params);

  content::WebContents* OpenURLFromTab(content::WebContents* source,
                                       const content::OpenURLParams& params) override;

  // Removes the window from the list and destroys it with its tabs.
  void Close();

 private:
  Browser(content::BrowserContext* profile, Type type);

  const int id_;
  content::BrowserContext* const profile_;
  const Type type_;
  bool shown_ = false;
  std::vector<std::unique_ptr<content::WebContents>> tabs_;
  int active_index_ = -1;
};

namespace chrome {

// Every open window, oldest first.
std::vector<Browser*> GetAllBrowsers();
// The most recently created normal window of `profile` (exactly that profile), or null.
Browser* FindTabbedBrowser(const content::BrowserContext* profile);
void CloseAllBrowsers();

// Finds a tabbed window of the profile, or creates one, and shows it.
class ScopedTabbedBrowserDisplayer {
 public:
  explicit ScopedTabbedBrowserDisplayer(content::BrowserContext* profile);
  Browser* browser() const { return browser_; }

 private:
  Browser* browser_;
};

}  // namespace chrome

#endif  // PLATFORM_BROWSER_BROWSER_H_
