// How the location bar judges a typed scheme: an address, a search, or undecided.
#ifndef PLATFORM_BROWSER_AUTOCOMPLETE_SCHEME_CLASSIFIER_H_
#define PLATFORM_BROWSER_AUTOCOMPLETE_SCHEME_CLASSIFIER_H_

#include <string>
#include <string_view>

namespace chrome {

enum class OmniboxInputType { EMPTY, URL, QUERY };

enum class ExternalProtocolState { kUnknown, kAllowed, kBlocked };

// The product's test, run before the platform's on every non-empty scheme; true makes the scheme
// an address. Null skips it.
void SetTypedSchemeAliasTest(bool (*test)(std::string_view scheme));
// Whether the browser handles a scheme itself (exact, lower-case). Null handles none.
void SetHandledSchemeTest(bool (*test)(std::string_view scheme));

// The profile's registered protocol handlers and the external-protocol states, and the schemes for
// which the operating system names an application. All empty at start.
void RegisterProtocolHandlerScheme(std::string_view scheme);
void SetExternalProtocolState(std::string_view scheme, ExternalProtocolState state);
void SetOsApplicationScheme(std::string_view scheme);

// The scheme as typed, in any letter case.
OmniboxInputType ClassifyTypedScheme(std::string_view scheme);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_AUTOCOMPLETE_SCHEME_CLASSIFIER_H_
