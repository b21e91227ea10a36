#include "platform/browser/autocomplete_scheme_classifier.h"

#include <algorithm>
#include <map>
#include <set>

namespace chrome {
namespace {

bool (*g_alias_test)(std::string_view) = nullptr;
bool (*g_handled_scheme_test)(std::string_view) = nullptr;

struct ClassifierState {
  std::set<std::string, std::less<>> protocol_handlers;
  std::map<std::string, ExternalProtocolState, std::less<>> external_states;
  std::set<std::string, std::less<>> os_applications;
};

ClassifierState& State() {
  static auto* state = new ClassifierState;
  return *state;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void SetTypedSchemeAliasTest(bool (*test)(std::string_view scheme)) {
  g_alias_test = test;
}

void SetHandledSchemeTest(bool (*test)(std::string_view scheme)) {
  g_handled_scheme_test = test;
}

void RegisterProtocolHandlerScheme(std::string_view scheme) {
  State().protocol_handlers.insert(ToLowerAscii(scheme));
}

void SetExternalProtocolState(std::string_view scheme, ExternalProtocolState state) {
  State().external_states[ToLowerAscii(scheme)] = state;
}

void SetOsApplicationScheme(std::string_view scheme) {
  State().os_applications.insert(ToLowerAscii(scheme));
}

OmniboxInputType ClassifyTypedScheme(std::string_view scheme) {
  if (scheme.empty())
    return OmniboxInputType::EMPTY;
  if (g_alias_test && g_alias_test(scheme))
    return OmniboxInputType::URL;

  const std::string lower = ToLowerAscii(scheme);
  if (IsAscii(scheme) && ((g_handled_scheme_test && g_handled_scheme_test(lower)) ||
                          lower == "view-source" || lower == "javascript" || lower == "data")) {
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
    case ExternalProtocolState::kUnknown:
      break;
  }
  return state.os_applications.count(lower) ? OmniboxInputType::URL : OmniboxInputType::EMPTY;
}

}  // namespace chrome
