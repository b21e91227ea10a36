/*
 * Holds the process-wide factory that gives each profile its storage service. A single atomic word
 * serves as both lock and pointer: the thread that moves it from 0 to 1 builds the factory and
 * publishes the address, while others wait for it. An at-exit callback deletes the factory and
 * resets the word, so a later GetInstance builds a new one.
 */
#include "components/velmora/velmora_storage_service_factory.h"

#include <chrono>
#include <limits>

#include "components/velmora/velmora_storage_service.h"
#include "platform/base/at_exit.h"
#include "platform/base/monotonic_time.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"

namespace {

// 0: not created; 1: being created; anything else: the factory's address.
constexpr uintptr_t kNotCreated = 0;
constexpr uintptr_t kBeingCreated = 1;
std::atomic<uintptr_t> g_factory_state{kNotCreated};

// Clamps instead of overflowing. Only a negative `earlier` can push the result past the maximum:
// INT64_MAX minus -1 gives INT64_MAX.
int64_t SaturatingDifference(int64_t later, int64_t earlier) {
  int64_t difference;
  if (!__builtin_sub_overflow(later, earlier, &difference))
    return difference;
  return earlier < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

VelmoraStorageServiceFactory* FromState(uintptr_t state) {
  return reinterpret_cast<VelmoraStorageServiceFactory*>(state);
}

}  // namespace

namespace velmora_internal {

// Returns the first state that is not kBeingCreated.
uintptr_t WaitForFactory(const std::atomic<uintptr_t>& state) {
  const int64_t start = base::MonotonicMicroseconds();
  uintptr_t value;
  do {
    const int64_t now = base::MonotonicMicroseconds();
    // Yields for the first 999 microseconds, then sleeps 1000 at a time, so a slow construction
    // does not keep a core busy.
    if (SaturatingDifference(now, start) > 999)
      base::SleepFor(std::chrono::microseconds(1000));
    else
      base::YieldThread();
    // Acquire pairs with the release store in GetInstance, making the finished factory visible
    // along with its address.
    value = state.load(std::memory_order_acquire);
  } while (value == kBeingCreated);
  return value;
}

}  // namespace velmora_internal

// static
VelmoraStorageServiceFactory* VelmoraStorageServiceFactory::GetInstance() {
  uintptr_t state = g_factory_state.load(std::memory_order_acquire);
  if (state > kBeingCreated)
    return FromState(state);

  uintptr_t expected = kNotCreated;
  // Only one thread can win this exchange, so only one factory is constructed.
  if (g_factory_state.compare_exchange_strong(expected, kBeingCreated, std::memory_order_acquire)) {
    BrowserContextDependencyManager::GetInstance();
    auto* factory = new VelmoraStorageServiceFactory();
    // Published only after the constructor has returned; storing earlier would expose a half-built
    // factory.
    g_factory_state.store(reinterpret_cast<uintptr_t>(factory), std::memory_order_release);
    base::RegisterAtExitCallback(base::OnceClosure(&DestroyVelmoraStorageServiceFactory));
    return factory;
  }

  // Another thread is building it.
  state = g_factory_state.load(std::memory_order_acquire);
  if (state != kBeingCreated)
    return FromState(state);
  return FromState(velmora_internal::WaitForFactory(g_factory_state));
}

// static
VelmoraStorageService* VelmoraStorageServiceFactory::GetForBrowserContext(
    content::BrowserContext* context) {
  return static_cast<VelmoraStorageService*>(
      GetInstance()->GetServiceForContext(context, /*create=*/true));
}

VelmoraStorageServiceFactory::VelmoraStorageServiceFactory()
    : BrowserContextKeyedServiceFactory("VelmoraStorageService",
                                        BrowserContextDependencyManager::GetInstance()) {}

VelmoraStorageServiceFactory::~VelmoraStorageServiceFactory() = default;

// Opens the store at profile start-up rather than on first use.
bool VelmoraStorageServiceFactory::ServiceIsCreatedWithBrowserContext() const {
  return true;
}

KeyedService* VelmoraStorageServiceFactory::BuildServiceInstanceFor(
    content::BrowserContext* context) const {
  return new VelmoraStorageService(context->GetPath() / kVelmoraStorageDbFileName);
}

// Must not run while another thread still uses the factory, as the state is reset only after the
// delete.
void DestroyVelmoraStorageServiceFactory() {
  const uintptr_t state = g_factory_state.load(std::memory_order_acquire);
  if (state > kBeingCreated)
    delete FromState(state);
  g_factory_state.store(kNotCreated, std::memory_order_release);
}
