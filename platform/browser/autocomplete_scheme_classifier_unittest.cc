/*
 * Runs the classifier over one table of schemes, with both hooks and all three tables filled
 * first, to pin the order in which its sources are asked. The registrations are process-wide and
 * stay after the test ends.
 */
#include "platform/browser/autocomplete_scheme_classifier.h"

#include <gtest/gtest.h>

namespace chrome {
namespace {

// Matches lower case only, so the "HTTP" row passes because the classifier lowers the scheme
// before asking.
bool HandlesHttp(std::string_view scheme) {
  return scheme == "http";
}
bool AliasOfHandled(std::string_view scheme) {
  return scheme == "handled-alias";
}

TEST(AutocompleteSchemeClassifierTest, PlatformTestsInOrder) {
  SetHandledSchemeTest(&HandlesHttp);
  SetTypedSchemeAliasTest(&AliasOfHandled);
  RegisterProtocolHandlerScheme("web+coffee");
  SetExternalProtocolState("zoommtg", ExternalProtocolState::kAllowed);
  SetExternalProtocolState("blocked", ExternalProtocolState::kBlocked);
  SetExternalProtocolState("web+tea", ExternalProtocolState::kBlocked);
  RegisterProtocolHandlerScheme("web+tea");
  SetOsApplicationScheme("mailto");
  // The alias test runs first, so even a blocked scheme it accepts is an address.
  SetExternalProtocolState("handled-alias", ExternalProtocolState::kBlocked);

  // EMPTY is expected both for no scheme at all and for one that no source knows, such as
  // "unknown".
  const struct {
    const char* scheme;
    OmniboxInputType type;
  } kCases[] = {
      {"", OmniboxInputType::EMPTY},
      {"handled-alias", OmniboxInputType::URL},
      {"HTTP", OmniboxInputType::URL},
      {"JavaScript", OmniboxInputType::URL},
      {"DATA", OmniboxInputType::URL},
      {"view-source", OmniboxInputType::URL},
      {"Web+Coffee", OmniboxInputType::URL},
      {"web+tea", OmniboxInputType::URL},  // a handler wins over a blocked state
      {"zoommtg", OmniboxInputType::URL},
      {"blocked", OmniboxInputType::QUERY},
      {"mailto", OmniboxInputType::URL},
      {"unknown", OmniboxInputType::EMPTY},
      {"http\xc3\xa4", OmniboxInputType::EMPTY},
  };
  // The scheme is printed on failure to name the row, since the loop goes on after a mismatch.
  for (const auto& c : kCases)
    EXPECT_EQ(ClassifyTypedScheme(c.scheme), c.type) << c.scheme;
}

}  // namespace
}  // namespace chrome
