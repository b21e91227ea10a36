/*
 * Creates the storage service's factory by requesting its shared instance.
 */
#include "components/velmora/velmora_profile_service_factories.h"

#include "components/velmora/velmora_storage_service_factory.h"

void BuildVelmoraProfileServiceFactories() {
  VelmoraStorageServiceFactory::GetInstance();
}
