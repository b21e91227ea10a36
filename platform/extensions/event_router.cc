/*
 * Delivers named events to the callbacks registered for them within one browser context.
 * AddEventListener stores a callback under a fresh id, which RemoveEventListener later takes;
 * DispatchEvent narrows the listeners by context, name, extension and URL, then calls the matches
 * directly before it returns. The factory builds the router for a context, and Get is the way to
 * reach it.
 */
#include "platform/extensions/event_router.h"

#include <vector>

#include "platform/base/logging.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"

namespace extensions {

Event::Event(events::HistogramValue histogram_value,
             std::string_view event_name,
             nlohmann::json event_args,
             content::BrowserContext* restrict_to_browser_context)
    : histogram_value(histogram_value),
      event_name(event_name),
      event_args(std::move(event_args)),
      restrict_to_browser_context(restrict_to_browser_context) {
  // The parameter of the same name has been moved from, so this-> is needed to test the member. An
  // event without arguments must pass an empty list: a default-constructed json is null and ends
  // the process here.
  if (!this->event_args.is_array())
    LOG(FATAL) << "The arguments of event " << this->event_name << " must be a list";
}

EventRouter::EventRouter(content::BrowserContext* browser_context)
    : browser_context_(browser_context) {}

EventRouter::~EventRouter() = default;

EventRouter* EventRouter::Get(content::BrowserContext* context) {
  // The cast holds because BuildServiceInstanceFor makes nothing but EventRouter objects.
  return static_cast<EventRouter*>(
      EventRouterFactory::GetInstance()->GetServiceForContext(context, /*create=*/true));
}

EventRouter::ListenerId EventRouter::AddEventListener(std::string_view event_name,
                                                      std::string extension_id,
                                                      GURL listener_url,
                                                      Listener listener) {
  const ListenerId id = next_id_++;
  // The callback sits in a shared_ptr so that a running dispatch can keep it alive after its entry
  // is erased.
  listeners_.emplace(
      id, ListenerEntry{std::string(event_name), std::move(extension_id), std::move(listener_url),
                        std::make_shared<Listener>(std::move(listener))});
  return id;
}

void EventRouter::RemoveEventListener(ListenerId id) {
  listeners_.erase(id);
}

bool EventRouter::HasEventListener(std::string_view event_name) const {
  for (const auto& [id, entry] : listeners_) {
    if (entry.event_name == event_name)
      return true;
  }
  return false;
}

void EventRouter::DispatchEvent(const std::string& restrict_to_extension_id,
                                const GURL& restrict_to_url,
                                std::unique_ptr<Event> event) {
  if (!event)
    return;
  // A null restriction lets the event through; otherwise it must name this router's own context.
  if (event->restrict_to_browser_context && event->restrict_to_browser_context != browser_context_)
    return;
  // Listeners may add or remove listeners while they run: take the matching ones first.
  std::vector<std::shared_ptr<Listener>> targets;
  // An empty extension id or an invalid URL means no restriction. With id "a" and a default GURL,
  // each listener of "a" for this event matches, whatever its URL.
  for (const auto& [id, entry] : listeners_) {
    if (entry.event_name != event->event_name)
      continue;
    if (!restrict_to_extension_id.empty() && entry.extension_id != restrict_to_extension_id)
      continue;
    if (restrict_to_url.is_valid() && entry.listener_url != restrict_to_url)
      continue;
    targets.push_back(entry.callback);
  }
  // Works on the collected callbacks alone: a listener removed by an earlier one still runs this
  // time, and one added now first hears the next event.
  for (const auto& target : targets)
    (*target)(*event);
}

EventRouterFactory* EventRouterFactory::GetInstance() {
  static EventRouterFactory* const instance = new EventRouterFactory();
  return instance;
}

EventRouterFactory::EventRouterFactory()
    : BrowserContextKeyedServiceFactory("EventRouter",
                                        BrowserContextDependencyManager::GetInstance()) {}

content::BrowserContext* EventRouterFactory::GetBrowserContextToUse(
    content::BrowserContext* context) const {
  // Returned unchanged, so no context is mapped to the router of another.
  return context;
}

KeyedService* EventRouterFactory::BuildServiceInstanceFor(content::BrowserContext* context) const {
  return new EventRouter(context);
}

}  // namespace extensions
