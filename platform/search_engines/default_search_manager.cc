/*
 * Holds two engines loaded from preferences, the fallback and the user's choice, and hands out the
 * choice when there is one. A change to the override list reloads both, a change to the choice
 * reloads only that, and either then runs the callback. The manager owns both engines, so a
 * pointer it returned dangles once that engine is reloaded.
 */
#include "platform/search_engines/default_search_manager.h"

#include "platform/prefs/pref_service.h"
#include "platform/search_engines/template_url_prepopulate_data.h"

DefaultSearchEngineManager::DefaultSearchEngineManager(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service,
    ObserverCallback change_observer)
    : prefs_(prefs), choice_service_(choice_service), change_observer_(std::move(change_observer)) {
  if (prefs_) {
    observer_ids_.push_back(prefs_->AddPrefObserver(kDefaultSearchProviderDataPrefName,
                                                    [this] { OnUserChoiceChanged(); }));
    observer_ids_.push_back(prefs_->AddPrefObserver(
        TemplateURLPrepopulateData::kSearchProviderOverrides, [this] { OnOverridesChanged(); }));
  }
  LoadFallbackEngine();
  LoadUserChoice();
}

DefaultSearchEngineManager::~DefaultSearchEngineManager() {
  // The observers capture `this`, so they must be gone before the manager is. With null prefs_ the
  // list is empty and prefs_ is not touched.
  for (int id : observer_ids_)
    prefs_->RemovePrefObserver(id);
}

const TemplateURLData* DefaultSearchEngineManager::GetDefaultSearchEngine(Source* source) const {
  if (source)
    *source = user_choice_ ? FROM_USER : FROM_FALLBACK;
  return user_choice_ ? user_choice_.get() : fallback_.get();
}

void DefaultSearchEngineManager::LoadFallbackEngine() {
  fallback_ = TemplateURLPrepopulateData::FindPrepopulatedEngineInternal(
      prefs_, choice_service_, TemplateURLPrepopulateData::GetEngineTables().fallback_engine_id,
      /*use_first_as_fallback=*/true);
}

void DefaultSearchEngineManager::LoadUserChoice() {
  const nlohmann::json* stored =
      prefs_ ? prefs_->GetUserValue(kDefaultSearchProviderDataPrefName) : nullptr;
  // A stored value that is not a valid engine dictionary also gives null, which puts the fallback
  // back in use.
  user_choice_ = stored ? TemplateURLDataFromDictionary(*stored) : nullptr;
}

void DefaultSearchEngineManager::OnOverridesChanged() {
  // The fallback goes first because OnUserChoiceChanged runs the callback, which must already see
  // the new one.
  LoadFallbackEngine();
  OnUserChoiceChanged();
}

void DefaultSearchEngineManager::OnUserChoiceChanged() {
  LoadUserChoice();
  if (change_observer_)
    change_observer_();
}
