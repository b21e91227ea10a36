// VelmoraStorageServiceFactory: builds every regular profile's VelmoraStorageService together
// with the profile.
#ifndef COMPONENTS_VELMORA_VELMORA_STORAGE_SERVICE_FACTORY_H_
#define COMPONENTS_VELMORA_VELMORA_STORAGE_SERVICE_FACTORY_H_

#include <atomic>
#include <cstdint>

#include "platform/keyed_service/browser_context_keyed_service_factory.h"

class VelmoraStorageService;

namespace content {
class BrowserContext;
}

class VelmoraStorageServiceFactory : public BrowserContextKeyedServiceFactory {
 public:
  // The process-wide factory, created on first use from any thread; lives until the at-exit
  // stack runs DestroyVelmoraStorageServiceFactory.
  static VelmoraStorageServiceFactory* GetInstance();

  // The service of `context`, built when missing. Null for an off-the-record context (and
  // when `context` is null). The platform keeps ownership.
  static VelmoraStorageService* GetForBrowserContext(content::BrowserContext* context);

  VelmoraStorageServiceFactory(const VelmoraStorageServiceFactory&) = delete;
  VelmoraStorageServiceFactory& operator=(const VelmoraStorageServiceFactory&) = delete;

 private:
  friend void DestroyVelmoraStorageServiceFactory();

  VelmoraStorageServiceFactory();
  ~VelmoraStorageServiceFactory() override;

  bool ServiceIsCreatedWithBrowserContext() const override;
  KeyedService* BuildServiceInstanceFor(content::BrowserContext* context) const override;
};

// The at-exit step: destroys the factory (which unregisters it and destroys the services it
// still holds) and lets the next GetInstance build a new one.
void DestroyVelmoraStorageServiceFactory();

namespace velmora_internal {

// Waits while `state` is 1 (another thread is building the factory): yields during the first
// millisecond, then sleeps 1 ms per check. Returns the value that ended the wait. Exposed for
// tests.
uintptr_t WaitForFactory(const std::atomic<uintptr_t>& state);

}  // namespace velmora_internal

#endif  // COMPONENTS_VELMORA_VELMORA_STORAGE_SERVICE_FACTORY_H_
