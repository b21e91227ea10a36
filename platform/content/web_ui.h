// The WebUI object of an internal page: which schemes the page may request.
#ifndef PLATFORM_CONTENT_WEB_UI_H_
#define PLATFORM_CONTENT_WEB_UI_H_

#include <string>
#include <string_view>
#include <vector>

namespace content {

// The embedder's list that every new WebUI object starts with; null keeps the platform's "chrome"
// and "file".
void SetWebUIRequestableSchemesProvider(std::vector<std::string> (*provider)());

class WebUI {
 public:
  WebUI();

  const std::vector<std::string>& GetRequestableSchemes() const { return requestable_schemes_; }
  void AddRequestableScheme(std::string_view scheme);

 private:
  std::vector<std::string> requestable_schemes_;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_WEB_UI_H_
