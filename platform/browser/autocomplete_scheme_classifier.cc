/*
 * Sorts a typed scheme into address, search or undecided by asking a fixed chain of sources, where
 * the first with an answer wins: the alias test, the handled and built-in schemes, the registered
 * protocol handlers, the external-protocol state, and last the operating system's applications.
 * The setters fill process-wide state that classification reads, and the tables are keyed in lower
 * case so that lookups ignore letter case.
 */
#include "platform/browser/autocomplete_scheme_classifier.h"

#include <map>
#include <set>

#include "platform/base/string_util.h"

namespace chrome {
namespace {

bool (*g_alias_test)(std::string_view) = nullptr;
bool (*g_handled_scheme_test)(std::string_view) = nullptr;

struct ClassifierState {
  std::set<std::string, std::less<>> protocol_handlers;
  std::map<std::string, ExternalProtocolState, std::less<>> external_states;
  std::set<std::string, std::less<>> os_applications;
};

// Created on first use and never destroyed, so it stays usable during static destruction.
ClassifierState& State() {
  static auto* state = new ClassifierState;
  return *state;
}

}  // namespace

void SetTypedSchemeAliasTest(bool (*test)(std::string_view scheme)) {
  g_alias_test = test;
}

void SetHandledSchemeTest(bool (*test)(std::string_view scheme)) {
  g_handled_scheme_test = test;
}

void RegisterProtocolHandlerScheme(std::string_view scheme) {
  State().protocol_handlers.insert(base::ToLowerASCII(scheme));
}

void SetExternalProtocolState(std::string_view scheme, ExternalProtocolState state) {
  State().external_states[base::ToLowerASCII(scheme)] = state;
}

void SetOsApplicationScheme(std::string_view scheme) {
  State().os_applications.insert(base::ToLowerASCII(scheme));
}

OmniboxInputType ClassifyTypedScheme(std::string_view scheme) {
  if (scheme.empty())
    return OmniboxInputType::EMPTY;
  // This test gets the scheme as typed, while the later ones get it in lower case.
  if (g_alias_test && g_alias_test(scheme))
    return OmniboxInputType::URL;

  const std::string lower = base::ToLowerASCII(scheme);
  // Text with non-ASCII bytes skips this group but still goes through the tables below.
  if (base::IsStringASCII(scheme) &&
      ((g_handled_scheme_test && g_handled_scheme_test(lower)) || lower == "view-source" ||
       lower == "javascript" || lower == "data")) {
    return OmniboxInputType::URL;
  }
  const ClassifierState& state = State();
  if (state.protocol_handlers.count(lower))
    return OmniboxInputType::URL;
  const auto external = state.external_states.find(lower);
  const ExternalProtocolState external_state =
      external == state.external_states.end() ? ExternalProtocolState::kUnknown : external->second;
  switch (external_state) {
    case ExternalProtocolState::kAllowed:
      return OmniboxInputType::URL;
    case ExternalProtocolState::kBlocked:
      return OmniboxInputType::QUERY;
    // No recorded choice, so the operating system's list decides.
    case ExternalProtocolState::kUnknown:
      break;
  }
  return state.os_applications.count(lower) ? OmniboxInputType::URL : OmniboxInputType::EMPTY;
}

}  // namespace chrome
