// The browser start-up step that builds every profile keyed-service factory, and the hooks by
// which the composition root adds factories to it.
#ifndef PLATFORM_KEYED_SERVICE_PROFILE_SERVICE_FACTORIES_H_
#define PLATFORM_KEYED_SERVICE_PROFILE_SERVICE_FACTORIES_H_

namespace keyed_service {

using FactoriesBuilder = void (*)();

// Adds a builder of platform factories (for instance the event router's); run in order.
void AddPlatformServiceFactoriesBuilder(FactoriesBuilder builder);

// Sets the product's step, run last on every path through BuildAllProfileServiceFactories.
// The composition root sets it once before start-up (the browser's shell:
// keyed_service::SetProductServiceFactoriesBuilder(&BuildVelmoraProfileServiceFactories)).
void SetProductServiceFactoriesBuilder(FactoriesBuilder builder);

// Forgets every builder.
void ResetServiceFactoriesBuildersForTesting();

}  // namespace keyed_service

// Runs the platform's builders, then the product's step, so that the dependency manager knows
// every factory before the first profile's services are created. Call once at start-up, on
// the UI thread, before any profile is created.
void BuildAllProfileServiceFactories();

#endif  // PLATFORM_KEYED_SERVICE_PROFILE_SERVICE_FACTORIES_H_
