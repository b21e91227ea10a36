/*
 * Keeps parameters in a vector to hold their order; Set looks for the name first, so a value once
 * set stays.
 */
#include "platform/mac/sandbox/seatbelt_parameters.h"

namespace sandbox {

bool SeatbeltParameters::Set(std::string_view name, std::string_view value) {
  if (name.empty())
    return false;
  for (const auto& [existing, ignored] : parameters_) {
    if (existing == name)
      return false;
  }
  parameters_.emplace_back(std::string(name), std::string(value));
  return true;
}

}  // namespace sandbox
