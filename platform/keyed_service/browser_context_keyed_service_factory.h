// BrowserContextKeyedServiceFactory: the base of product factories of per-profile services.
#ifndef PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_KEYED_SERVICE_FACTORY_H_
#define PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_KEYED_SERVICE_FACTORY_H_

#include <memory>

#include "platform/keyed_service/keyed_service_factory.h"

class BrowserContextKeyedServiceFactory : public KeyedServiceFactory {
 protected:
  BrowserContextKeyedServiceFactory(const char* name, BrowserContextDependencyManager* manager)
      : KeyedServiceFactory(name, manager) {}
  ~BrowserContextKeyedServiceFactory() override = default;

  // The context rule: an off-the-record context maps to none (no service), any other to
  // itself.
  virtual content::BrowserContext* GetBrowserContextToUse(content::BrowserContext* context) const;

  // The legacy builder: a new service for `context`, owned by the caller. Gives null here.
  virtual KeyedService* BuildServiceInstanceFor(content::BrowserContext* context) const;

  // The newer builder: calls the legacy builder and takes ownership of its result.
  virtual std::unique_ptr<KeyedService> BuildServiceInstanceForBrowserContext(
      content::BrowserContext* context) const;

  // False here: services are built at first use.
  virtual bool ServiceIsCreatedWithBrowserContext() const;

  // The testing rule: false here, so testing contexts get their service like any other.
  bool ServiceIsNULLWhileTesting() const override;

 private:
  content::BrowserContext* GetContextToUse(content::BrowserContext* context) const final;
  std::unique_ptr<KeyedService> BuildServiceInstanceForContext(
      content::BrowserContext* context) const final;
  bool ServiceIsCreatedWithContext() const final;
};

#endif  // PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_KEYED_SERVICE_FACTORY_H_
