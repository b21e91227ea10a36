// The profile's default-search manager: the engine searches go to when the user has not chosen one,
// and the user's choice when there is one.
#ifndef PLATFORM_SEARCH_ENGINES_DEFAULT_SEARCH_MANAGER_H_
#define PLATFORM_SEARCH_ENGINES_DEFAULT_SEARCH_MANAGER_H_

#include <functional>
#include <memory>
#include <vector>

#include "platform/search_engines/template_url_data.h"

class PrefService;

namespace search_engines {
class SearchEngineChoiceService;
}

class DefaultSearchEngineManager {
 public:
  // The user's choice: an engine dictionary as TemplateURLDataFromDictionary reads it.
  static constexpr char kDefaultSearchProviderDataPrefName[] =
      "default_search_provider_data.template_url_data";

  enum Source { FROM_FALLBACK, FROM_USER };

  // Called after the default was reloaded because one of its preferences changed.
  using ObserverCallback = std::function<void()>;

  // With `prefs`, watches the user's choice and the override list, then finds the fallback
  // engine; without, only finds it. `prefs` and `choice_service` must outlive the manager.
  DefaultSearchEngineManager(PrefService* prefs,
                             search_engines::SearchEngineChoiceService* choice_service,
                             ObserverCallback change_observer);
  ~DefaultSearchEngineManager();
  DefaultSearchEngineManager(const DefaultSearchEngineManager&) = delete;
  DefaultSearchEngineManager& operator=(const DefaultSearchEngineManager&) = delete;

  // The engine of the registered fallback id in the prepopulated set, else the set's first; null
  // only when the set is empty.
  const TemplateURLData* GetFallbackSearchEngine() const { return fallback_.get(); }

  // The user's choice, else the fallback engine; `source` (may be null) says which.
  const TemplateURLData* GetDefaultSearchEngine(Source* source) const;

 private:
  void LoadFallbackEngine();
  void LoadUserChoice();
  void OnOverridesChanged();
  void OnUserChoiceChanged();

  PrefService* const prefs_;
  search_engines::SearchEngineChoiceService* const choice_service_;
  ObserverCallback change_observer_;
  std::vector<int> observer_ids_;
  std::unique_ptr<TemplateURLData> fallback_;
  std::unique_ptr<TemplateURLData> user_choice_;
};

#endif  // PLATFORM_SEARCH_ENGINES_DEFAULT_SEARCH_MANAGER_H_
