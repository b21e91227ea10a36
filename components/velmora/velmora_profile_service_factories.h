// The product's part of the browser's start-up step BuildAllProfileServiceFactories
// (platform/keyed_service/profile_service_factories.h). The browser's composition root installs
// it before start-up:
//   keyed_service::SetProductServiceFactoriesBuilder(&BuildVelmoraProfileServiceFactories);
#ifndef COMPONENTS_VELMORA_VELMORA_PROFILE_SERVICE_FACTORIES_H_
#define COMPONENTS_VELMORA_VELMORA_PROFILE_SERVICE_FACTORIES_H_

// Builds the product's profile factories (the storage service's), so that every regular
// profile created afterwards gets its store at start-up.
void BuildVelmoraProfileServiceFactories();

#endif  // COMPONENTS_VELMORA_VELMORA_PROFILE_SERVICE_FACTORIES_H_
