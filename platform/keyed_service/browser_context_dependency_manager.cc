/*
 * Keeps the list of service factories and passes the creation and the end of a browser context on
 * to them. Creation walks the list in registration order and destruction walks it backwards, both
 * over a copy taken under the lock. The lock guards the list alone and is not held while a factory
 * runs.
 */
#include "platform/keyed_service/browser_context_dependency_manager.h"

#include <algorithm>

#include "platform/keyed_service/keyed_service_factory.h"

BrowserContextDependencyManager* BrowserContextDependencyManager::GetInstance() {
  // Never destroyed: factories unregister from it during at-exit processing.
  static BrowserContextDependencyManager* const instance = new BrowserContextDependencyManager;
  return instance;
}

void BrowserContextDependencyManager::AddComponent(KeyedServiceFactory* factory) {
  std::lock_guard<std::mutex> hold(lock_);
  // A second registration is ignored; a duplicate entry would have the factory called twice for
  // each context.
  if (std::find(factories_.begin(), factories_.end(), factory) == factories_.end())
    factories_.push_back(factory);
}

void BrowserContextDependencyManager::RemoveComponent(KeyedServiceFactory* factory) {
  std::lock_guard<std::mutex> hold(lock_);
  std::erase(factories_, factory);
}

std::vector<KeyedServiceFactory*> BrowserContextDependencyManager::Factories() const {
  // A copy: building a service may register another factory.
  std::lock_guard<std::mutex> hold(lock_);
  return factories_;
}

void BrowserContextDependencyManager::CreateBrowserContextServices(
    content::BrowserContext* context) {
  CreateServices(context, /*is_testing_context=*/false);
}

void BrowserContextDependencyManager::CreateBrowserContextServicesForTest(
    content::BrowserContext* context) {
  CreateServices(context, /*is_testing_context=*/true);
}

void BrowserContextDependencyManager::CreateServices(content::BrowserContext* context,
                                                     bool is_testing_context) {
  // The mutex is not recursive, so a factory that registers another one from ContextCreated would
  // deadlock if it were still held. A factory added that way is missing from this pass's copy.
  for (KeyedServiceFactory* factory : Factories())
    factory->ContextCreated(context, is_testing_context);
}

void BrowserContextDependencyManager::DestroyBrowserContextServices(
    content::BrowserContext* context) {
  std::vector<KeyedServiceFactory*> factories = Factories();
  // The first loop finishes for all factories before the second starts, so no service is destroyed
  // while others still have to shut down. With A and B registered in that order, the calls are
  // shutdown B, shutdown A, destroy B, destroy A.
  for (auto it = factories.rbegin(); it != factories.rend(); ++it)
    (*it)->ContextShutdown(context);
  for (auto it = factories.rbegin(); it != factories.rend(); ++it)
    (*it)->ContextDestroyed(context);
}
