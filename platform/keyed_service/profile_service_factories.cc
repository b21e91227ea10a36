/*
 * Holds the start-up builders, a growing list for the platform and a single slot for the product,
 * and runs the list in insertion order before the slot.
 */
#include "platform/keyed_service/profile_service_factories.h"

#include <vector>

namespace keyed_service {
namespace {

// Constructed at first use, so builders can be added even during static initialization.
std::vector<FactoriesBuilder>& PlatformBuilders() {
  static std::vector<FactoriesBuilder> builders;
  return builders;
}

FactoriesBuilder g_product_builder = nullptr;

}  // namespace

void AddPlatformServiceFactoriesBuilder(FactoriesBuilder builder) {
  PlatformBuilders().push_back(builder);
}

void SetProductServiceFactoriesBuilder(FactoriesBuilder builder) {
  // A later call replaces the earlier builder, and null leaves the step out.
  g_product_builder = builder;
}

void ResetServiceFactoriesBuildersForTesting() {
  PlatformBuilders().clear();
  g_product_builder = nullptr;
}

}  // namespace keyed_service

void BuildAllProfileServiceFactories() {
  for (keyed_service::FactoriesBuilder builder : keyed_service::PlatformBuilders())
    builder();
  if (keyed_service::g_product_builder)
    keyed_service::g_product_builder();
}
