/*
 * Feeds arbitrary bytes to the requirement parser and evaluates whatever parses against a chain of
 * two blank certificates, ignoring the answer.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mac/security/requirement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto requirement = security::Requirement::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (requirement) {
    security::SigningFacts facts;
    facts.chain.resize(2);
    requirement->IsSatisfiedBy(facts);
  }
  return 0;
}
