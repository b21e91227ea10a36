/*
 * Keeps preferences as a tree of JSON objects and reaches them by splitting dotted names into a
 * path. Typed getters share GetTyped, which tries the stored tree and then the registered
 * defaults. Setters share Set, which updates the tree and then calls the observers of that name.
 * Defaults are held apart under their full dotted names, so registering one does not make a value
 * count as stored. Changes stay in memory; the file is only read.
 */
#include "platform/prefs/pref_service.h"

#include <vector>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"

namespace {

// Gives at least one part, which Set relies on when it takes the last: "a.b" becomes "a" and "b",
// and an empty name becomes one empty part.
std::vector<std::string> SplitName(std::string_view name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = name.find('.', start);
    parts.emplace_back(name.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos)
      return parts;
    start = dot + 1;
  }
}

}  // namespace

PrefService::PrefService() = default;

std::unique_ptr<PrefService> PrefService::LoadFromFile(const std::filesystem::path& path) {
  auto prefs = std::make_unique<PrefService>();
  if (!base::PathExists(path))
    return prefs;
  std::optional<std::string> text = base::ReadFileToString(path);
  // With exceptions turned off, malformed text parses to a discarded value. That is no object, so
  // it ends in the same error branch as a failed read.
  nlohmann::json parsed =
      text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nullptr);
  if (parsed.is_object())
    prefs->values_ = std::move(parsed);
  else
    LOG(ERROR) << "Preferences file " << path.string() << " is unreadable; starting empty";
  return prefs;
}

void PrefService::RegisterIntegerPref(std::string_view name, int default_value) {
  defaults_[std::string(name)] = default_value;
}

void PrefService::RegisterBooleanPref(std::string_view name, bool default_value) {
  defaults_[std::string(name)] = default_value;
}

// The pointer leads into the stored tree, so do not hold it across a later set.
const nlohmann::json* PrefService::Find(std::string_view name) const {
  const nlohmann::json* node = &values_;
  for (const std::string& part : SplitName(name)) {
    // With "a" holding 3, a lookup of "a.b" stops here as not stored.
    if (!node->is_object())
      return nullptr;
    auto it = node->find(part);
    if (it == node->end())
      return nullptr;
    node = &*it;
  }
  return node;
}

template <typename T>
T PrefService::GetTyped(std::string_view name,
                        bool (nlohmann::json::*has_type)() const noexcept) const {
  const nlohmann::json* value = Find(name);
  if (value && (value->*has_type)())
    return value->get<T>();
  auto it = defaults_.find(name);
  // The default is type-checked as well, so a name registered with another type gives T() rather
  // than an exception from get.
  return it != defaults_.end() && (it->second.*has_type)() ? it->second.get<T>() : T();
}

int PrefService::GetInteger(std::string_view name) const {
  return GetTyped<int>(name, &nlohmann::json::is_number_integer);
}

bool PrefService::GetBoolean(std::string_view name) const {
  return GetTyped<bool>(name, &nlohmann::json::is_boolean);
}

void PrefService::Set(std::string_view name, nlohmann::json value) {
  const nlohmann::json* old = Find(name);
  // Has to be worked out before the write, which alters the tree that the old pointer leads into.
  // A first write counts as a change even if it equals the default.
  const bool changed = !old || *old != value;
  nlohmann::json* node = &values_;
  const std::vector<std::string> parts = SplitName(name);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // The subscript creates a missing child as null, and anything that is not an object is
    // replaced: setting "a.b" while "a" holds 3 discards the 3.
    nlohmann::json& child = (*node)[parts[i]];
    if (!child.is_object())
      child = nlohmann::json::object();
    node = &child;
  }
  (*node)[parts.back()] = std::move(value);
  if (!changed)
    return;
  // Copies, so that an observer may add or remove observers.
  std::vector<PrefObserver> to_notify;
  for (const auto& [id, entry] : observers_) {
    if (entry.first == name)
      to_notify.push_back(entry.second);
  }
  // Runs after the write, so observers read the new value. One that is removed during this round
  // is still called from the copy.
  for (const PrefObserver& observer : to_notify)
    observer();
}

void PrefService::SetInteger(std::string_view name, int value) {
  Set(name, value);
}

void PrefService::SetBoolean(std::string_view name, bool value) {
  Set(name, value);
}

void PrefService::RegisterStringPref(std::string_view name, std::string_view default_value) {
  defaults_[std::string(name)] = std::string(default_value);
}

void PrefService::RegisterInt64Pref(std::string_view name, int64_t default_value) {
  defaults_[std::string(name)] = default_value;
}

std::string PrefService::GetString(std::string_view name) const {
  return GetTyped<std::string>(name, &nlohmann::json::is_string);
}

int64_t PrefService::GetInt64(std::string_view name) const {
  return GetTyped<int64_t>(name, &nlohmann::json::is_number_integer);
}

void PrefService::SetString(std::string_view name, std::string_view value) {
  Set(name, std::string(value));
}

void PrefService::SetInt64(std::string_view name, int64_t value) {
  Set(name, value);
}

const nlohmann::json* PrefService::GetUserValue(std::string_view name) const {
  return Find(name);
}

void PrefService::SetValue(std::string_view name, nlohmann::json value) {
  Set(name, std::move(value));
}

int PrefService::AddPrefObserver(std::string_view name, PrefObserver observer) {
  // Ids only count up, and the map is ordered by id, so observers run in the order they were
  // added.
  const int id = next_observer_id_++;
  observers_.emplace(id, std::make_pair(std::string(name), std::move(observer)));
  return id;
}

void PrefService::RemovePrefObserver(int id) {
  observers_.erase(id);
}
