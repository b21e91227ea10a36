// The scheme lists the embedder hands to the platform at start-up, and their registration in the
// URL library.
#ifndef PLATFORM_CONTENT_CONTENT_SCHEMES_H_
#define PLATFORM_CONTENT_CONTENT_SCHEMES_H_

#include <string>
#include <utility>
#include <vector>

namespace content {

// Each list in the order the embedder appends to it.
struct Schemes {
  std::vector<std::string> standard_schemes;
  std::vector<std::string> referrer_schemes;
  std::vector<std::string> savable_schemes;
  std::vector<std::string> service_worker_schemes;
  std::vector<std::string> local_schemes;
  std::vector<std::string> no_access_schemes;
  std::vector<std::string> cors_enabled_schemes;
  std::vector<std::string> csp_bypassing_schemes;
  std::vector<std::string> secure_schemes;
  std::vector<std::string> empty_document_schemes;
  std::vector<std::string> extension_schemes;
  // {scheme, handler URL}.
  std::vector<std::pair<std::string, std::string>> predefined_handler_schemes;
};

// Once per process, at start: asks `add_additional_schemes` (may be null) for the embedder's lists
// and registers every entry in the URL library's list of its kind; the platform keeps the savable,
// service-worker and extension lists itself. A later call replaces the kept lists; the URL
// library only gains entries.
void RegisterContentSchemes(void (*add_additional_schemes)(Schemes*));

// The lists as the last RegisterContentSchemes left them.
const Schemes& GetRegisteredSchemes();
bool IsSavableScheme(const std::string& scheme);

}  // namespace content

#endif  // PLATFORM_CONTENT_CONTENT_SCHEMES_H_
