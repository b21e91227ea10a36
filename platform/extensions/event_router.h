// Events from the browser to the script contexts of one profile: extensions::Event, the
// profile's EventRouter (a keyed service) and its factory.
#ifndef PLATFORM_EXTENSIONS_EVENT_ROUTER_H_
#define PLATFORM_EXTENSIONS_EVENT_ROUTER_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/keyed_service/browser_context_keyed_service_factory.h"
#include "platform/keyed_service/keyed_service.h"
#include "platform/url/gurl.h"

namespace content {
class BrowserContext;
}

namespace extensions {

namespace events {

// The enumeration of events used by metrics; values come from the API's own tables.
enum HistogramValue : int { UNKNOWN = 0 };

}  // namespace events

struct Event {
  // `event_args` must be a JSON array. With `restrict_to_browser_context` set, only that
  // profile's listeners receive the event.
  Event(events::HistogramValue histogram_value,
        std::string_view event_name,
        nlohmann::json event_args,
        content::BrowserContext* restrict_to_browser_context = nullptr);

  events::HistogramValue histogram_value;
  std::string event_name;
  nlohmann::json event_args;
  content::BrowserContext* restrict_to_browser_context;
};

class EventRouter : public KeyedService {
 public:
  // Runs in the listening context, synchronously within the dispatch.
  using Listener = std::function<void(const Event& event)>;
  using ListenerId = int;

  explicit EventRouter(content::BrowserContext* browser_context);
  ~EventRouter() override;

  // The router of `context` (built at first use).
  static EventRouter* Get(content::BrowserContext* context);

  // Adds a listener for `event_name` in a context of `extension_id` (empty for a page of no
  // extension, such as the New Tab page) at `listener_url`. The id removes it again.
  ListenerId AddEventListener(std::string_view event_name,
                              std::string extension_id,
                              GURL listener_url,
                              Listener listener);
  void RemoveEventListener(ListenerId id);
  bool HasEventListener(std::string_view event_name) const;

  // Hands `event` to every listener of its name in this profile, in the order they were added;
  // a non-empty `restrict_to_extension_id` keeps only that extension's listeners and a valid
  // `restrict_to_url` only the listeners at that URL.
  void DispatchEvent(const std::string& restrict_to_extension_id,
                     const GURL& restrict_to_url,
                     std::unique_ptr<Event> event);

 private:
  struct ListenerEntry {
    std::string event_name;
    std::string extension_id;
    GURL listener_url;
    std::shared_ptr<Listener> callback;
  };

  content::BrowserContext* const browser_context_;
  ListenerId next_id_ = 1;
  std::map<ListenerId, ListenerEntry> listeners_;
};

class EventRouterFactory : public BrowserContextKeyedServiceFactory {
 public:
  // The process-wide factory, registered with the dependency manager on first use.
  static EventRouterFactory* GetInstance();

 private:
  EventRouterFactory();
  ~EventRouterFactory() override = default;

  // Every profile, off-the-record ones too, has a router of its own.
  content::BrowserContext* GetBrowserContextToUse(content::BrowserContext* context) const override;
  KeyedService* BuildServiceInstanceFor(content::BrowserContext* context) const override;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_EVENT_ROUTER_H_
