// BrowserContextDependencyManager: knows every factory and drives profile service lifetimes.
#ifndef PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_DEPENDENCY_MANAGER_H_
#define PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_DEPENDENCY_MANAGER_H_

#include <mutex>
#include <vector>

namespace content {
class BrowserContext;
}

class KeyedServiceFactory;

class BrowserContextDependencyManager {
 public:
  // The process-wide manager, created on first use (thread-safe) and never destroyed, so that
  // factories may unregister at any point of shutdown.
  static BrowserContextDependencyManager* GetInstance();

  BrowserContextDependencyManager(const BrowserContextDependencyManager&) = delete;
  BrowserContextDependencyManager& operator=(const BrowserContextDependencyManager&) = delete;

  // Registration of factories; thread-safe. Factories are served in registration order.
  void AddComponent(KeyedServiceFactory* factory);
  void RemoveComponent(KeyedServiceFactory* factory);

  // Builds, for a new context, the services of every registered factory that asks to be
  // created with its context (the context rule still applies: off-the-record gets none).
  void CreateBrowserContextServices(content::BrowserContext* context);
  // The same for a testing context: factories whose testing rule says so give it no service.
  void CreateBrowserContextServicesForTest(content::BrowserContext* context);

  // Shuts down every service of `context`, then destroys them all (reverse registration
  // order both times). Safe to call for a context with no services.
  void DestroyBrowserContextServices(content::BrowserContext* context);

  // The factories registered now, in registration order.
  std::vector<KeyedServiceFactory*> GetRegisteredFactoriesForTesting() const { return Factories(); }

 private:
  BrowserContextDependencyManager() = default;
  ~BrowserContextDependencyManager() = default;

  void CreateServices(content::BrowserContext* context, bool is_testing_context);
  std::vector<KeyedServiceFactory*> Factories() const;

  mutable std::mutex lock_;
  std::vector<KeyedServiceFactory*> factories_;  // Guarded by lock_.
};

#endif  // PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_DEPENDENCY_MANAGER_H_
