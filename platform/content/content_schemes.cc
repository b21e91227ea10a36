/*
 * Collects the embedder's scheme lists at start-up, passes eight of them to the URL library and
 * keeps the whole set for later lookups.
 */
#include "platform/content/content_schemes.h"

#include <algorithm>

#include "platform/base/logging.h"
#include "platform/url/url_util.h"

namespace content {
namespace {

Schemes& Registered() {
  // Allocated on first use and never freed, so references to it stay valid through process exit.
  static Schemes* schemes = new Schemes;
  return *schemes;
}

void AddAll(url::SchemeList list, const std::vector<std::string>& schemes) {
  for (const std::string& scheme : schemes) {
    // A refused scheme is logged and the loop goes on, so one bad entry does not hold back those
    // after it.
    if (!url::AddScheme(list, scheme))
      LOG(ERROR) << "ignoring the malformed scheme \"" << scheme << "\"";
  }
}

}  // namespace

void RegisterContentSchemes(void (*add_additional_schemes)(Schemes*)) {
  // Starts empty on each call. With a null callback it stays empty, and the lists kept from an
  // earlier call are replaced by empty ones.
  Schemes schemes;
  if (add_additional_schemes)
    add_additional_schemes(&schemes);
  AddAll(url::SchemeList::kStandard, schemes.standard_schemes);
  AddAll(url::SchemeList::kReferrer, schemes.referrer_schemes);
  AddAll(url::SchemeList::kLocal, schemes.local_schemes);
  AddAll(url::SchemeList::kNoAccess, schemes.no_access_schemes);
  AddAll(url::SchemeList::kCorsEnabled, schemes.cors_enabled_schemes);
  AddAll(url::SchemeList::kCspBypassing, schemes.csp_bypassing_schemes);
  AddAll(url::SchemeList::kSecure, schemes.secure_schemes);
  AddAll(url::SchemeList::kEmptyDocument, schemes.empty_document_schemes);
  // Comes last because the move empties the local lists that the calls above read.
  Registered() = std::move(schemes);
}

const Schemes& GetRegisteredSchemes() {
  return Registered();
}

bool IsSavableScheme(const std::string& scheme) {
  // Before the first registration this list is empty, so the answer is false. The match is exact,
  // including case.
  const auto& savable = Registered().savable_schemes;
  return std::find(savable.begin(), savable.end(), scheme) != savable.end();
}

}  // namespace content
