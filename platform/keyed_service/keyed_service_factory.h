// KeyedServiceFactory: builds and owns one service per browser context.
#ifndef PLATFORM_KEYED_SERVICE_KEYED_SERVICE_FACTORY_H_
#define PLATFORM_KEYED_SERVICE_KEYED_SERVICE_FACTORY_H_

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/keyed_service/keyed_service.h"

namespace content {
class BrowserContext;
}

class BrowserContextDependencyManager;

// Services are built and used on the UI thread; only construction and destruction of the
// factory itself (registration with the manager) may happen on another thread.
class KeyedServiceFactory {
 public:
  // Builds the service of a context in place of the factory's own builder; may give null.
  using TestingFactory =
      std::function<std::unique_ptr<KeyedService>(content::BrowserContext* context)>;

  KeyedServiceFactory(const KeyedServiceFactory&) = delete;
  KeyedServiceFactory& operator=(const KeyedServiceFactory&) = delete;

  // Shuts down and destroys the services still alive, then unregisters from the manager.
  virtual ~KeyedServiceFactory();

  // The service of the context that the context rule maps `context` to, built first when
  // there is none and `create` is set. Null when the rule gives no context, when none exists
  // and `create` is false, or when the builder gives none. The factory keeps ownership.
  KeyedService* GetServiceForContext(content::BrowserContext* context, bool create);

  // Makes `factory` build the service of `context` from now on; a null `factory` gives the
  // context no service. Call before the service exists.
  void SetTestingFactory(content::BrowserContext* context, TestingFactory factory);

  // The name the factory registered under.
  const char* name() const { return name_; }

 protected:
  // Records `name` (a literal) and `manager` and registers with the manager.
  KeyedServiceFactory(const char* name, BrowserContextDependencyManager* manager);

  // The context rule: which context's service serves `context` (null: none).
  virtual content::BrowserContext* GetContextToUse(content::BrowserContext* context) const = 0;
  // Builds a new service for `context`; may give null.
  virtual std::unique_ptr<KeyedService> BuildServiceInstanceForContext(
      content::BrowserContext* context) const = 0;
  // Whether the manager builds the service as soon as the context's services are created.
  virtual bool ServiceIsCreatedWithContext() const = 0;
  // The testing rule: whether testing contexts get no service unless a test gives one.
  virtual bool ServiceIsNULLWhileTesting() const = 0;

 private:
  friend class BrowserContextDependencyManager;

  void ContextCreated(content::BrowserContext* context, bool is_testing_context);
  void ContextShutdown(content::BrowserContext* context);
  void ContextDestroyed(content::BrowserContext* context);

  const char* const name_;
  BrowserContextDependencyManager* const manager_;
  std::map<content::BrowserContext*, std::unique_ptr<KeyedService>> services_;
  std::map<content::BrowserContext*, TestingFactory> testing_factories_;
};

#endif  // PLATFORM_KEYED_SERVICE_KEYED_SERVICE_FACTORY_H_
