/*
 * Builds, stores and tears down one service per browser context for a single factory. A lookup
 * maps the context, returns a stored entry if there is one, and otherwise builds through the
 * testing factory or the derived class. The dependency manager drives the private context hooks,
 * with shutdown and destruction as separate steps.
 */
#include "platform/keyed_service/keyed_service_factory.h"

#include "platform/keyed_service/browser_context_dependency_manager.h"

KeyedServiceFactory::KeyedServiceFactory(const char* name, BrowserContextDependencyManager* manager)
    : name_(name), manager_(manager) {
  // The derived part does not exist yet, so its virtual hooks must not be called during
  // registration.
  manager_->AddComponent(this);
}

KeyedServiceFactory::~KeyedServiceFactory() {
  manager_->RemoveComponent(this);
  // Shuts down every service before clearing the map, the same two steps as a profile's teardown.
  for (auto& [context, service] : services_) {
    if (service)
      service->Shutdown();
  }
  services_.clear();
}

KeyedService* KeyedServiceFactory::GetServiceForContext(content::BrowserContext* context,
                                                        bool create) {
  context = context ? GetContextToUse(context) : nullptr;
  if (!context)
    return nullptr;
  // A stored null counts as found, so a context without a service is not built again.
  auto found = services_.find(context);
  if (found != services_.end())
    return found->second.get();
  if (!create)
    return nullptr;

  std::unique_ptr<KeyedService> service;
  auto testing = testing_factories_.find(context);
  // An entry holding a null factory means no service; a missing entry means the factory's own
  // builder runs.
  if (testing != testing_factories_.end()) {
    if (testing->second)
      service = testing->second(context);
  } else {
    service = BuildServiceInstanceForContext(context);
  }
  // A context whose builder gave none keeps none, rather than retrying on every call.
  KeyedService* result = service.get();
  services_.emplace(context, std::move(service));
  return result;
}

void KeyedServiceFactory::SetTestingFactory(content::BrowserContext* context,
                                            TestingFactory factory) {
  testing_factories_[context] = std::move(factory);
}

void KeyedServiceFactory::ContextCreated(content::BrowserContext* context,
                                         bool is_testing_context) {
  // A factory that a test has already set for this context wins over the rule.
  if (is_testing_context && ServiceIsNULLWhileTesting() &&
      testing_factories_.find(context) == testing_factories_.end()) {
    SetTestingFactory(context, nullptr);
  }
  if (ServiceIsCreatedWithContext())
    GetServiceForContext(context, /*create=*/true);
}

void KeyedServiceFactory::ContextShutdown(content::BrowserContext* context) {
  auto found = services_.find(context);
  if (found != services_.end() && found->second)
    found->second->Shutdown();
}

void KeyedServiceFactory::ContextDestroyed(content::BrowserContext* context) {
  services_.erase(context);
  // Dropped as well, so that a later context at the same address does not inherit it.
  testing_factories_.erase(context);
}
