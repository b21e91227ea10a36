/*
 * Supplies the default answers of the factory base and routes the generic hooks of
 * KeyedServiceFactory to the browser-context hooks that a derived factory can override. A build
 * passes from the final hook to the smart-pointer builder and from there to the raw-pointer one,
 * so a factory overrides just one of those two.
 */
#include "platform/keyed_service/browser_context_keyed_service_factory.h"

#include "platform/keyed_service/browser_context.h"

content::BrowserContext* BrowserContextKeyedServiceFactory::GetBrowserContextToUse(
    content::BrowserContext* context) const {
  // Reads `context` unchecked, so it must not be null; GetServiceForContext filters null out
  // before it applies the rule.
  return context->IsOffTheRecord() ? nullptr : context;
}

KeyedService* BrowserContextKeyedServiceFactory::BuildServiceInstanceFor(
    content::BrowserContext* context) const {
  return nullptr;
}

std::unique_ptr<KeyedService>
BrowserContextKeyedServiceFactory::BuildServiceInstanceForBrowserContext(
    content::BrowserContext* context) const {
  // A null from the raw builder becomes an empty pointer, which the factory then stores as "no
  // service".
  return std::unique_ptr<KeyedService>(BuildServiceInstanceFor(context));
}

bool BrowserContextKeyedServiceFactory::ServiceIsCreatedWithBrowserContext() const {
  return false;
}

bool BrowserContextKeyedServiceFactory::ServiceIsNULLWhileTesting() const {
  return false;
}

content::BrowserContext* BrowserContextKeyedServiceFactory::GetContextToUse(
    content::BrowserContext* context) const {
  return GetBrowserContextToUse(context);
}

std::unique_ptr<KeyedService> BrowserContextKeyedServiceFactory::BuildServiceInstanceForContext(
    content::BrowserContext* context) const {
  return BuildServiceInstanceForBrowserContext(context);
}

bool BrowserContextKeyedServiceFactory::ServiceIsCreatedWithContext() const {
  return ServiceIsCreatedWithBrowserContext();
}
