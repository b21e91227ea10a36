// The about-pages data source: chrome://credits, chrome://chrome-urls and chrome://terms.
#ifndef PLATFORM_BROWSER_ABOUT_UI_H_
#define PLATFORM_BROWSER_ABOUT_UI_H_

#include <string>
#include <string_view>

#include "platform/content/url_data_source.h"

namespace chrome {

inline constexpr std::string_view kAboutUIHosts[] = {"credits", "chrome-urls", "terms"};

// The product's step on the chrome-urls page text before the source returns it; null returns the
// page as built.
void SetInternalUrlsPageRenderer(std::string (*renderer)(std::string page));

// The platform's page texts.
std::string BuildChromeUrlsPage();
std::string BuildCreditsPage();
std::string BuildTermsPage();

// Serves one of kAboutUIHosts, synchronously.
class AboutUIHTMLSource : public content::URLDataSource {
 public:
  explicit AboutUIHTMLSource(std::string_view source_name) : source_name_(source_name) {}

  std::string GetSource() const override { return source_name_; }
  void StartDataRequest(const GURL& url, GotDataCallback callback) override;

 private:
  std::string source_name_;
};

// Adds a source for each of kAboutUIHosts.
void RegisterAboutUIDataSources();

}  // namespace chrome

#endif  // PLATFORM_BROWSER_ABOUT_UI_H_
