// Stand-in for the platform's preferences: values under dotted names
// ("session.restore_on_startup"), kept as nested JSON objects in one file, with registered
// defaults.
#ifndef PLATFORM_PREFS_PREF_SERVICE_H_
#define PLATFORM_PREFS_PREF_SERVICE_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class PrefService {
 public:
  // Values in memory only.
  PrefService();
  // Reads the JSON file at `path`. A missing file starts empty; an unreadable or malformed one is
  // logged and starts empty too.
  static std::unique_ptr<PrefService> LoadFromFile(const std::filesystem::path& path);

  void RegisterIntegerPref(std::string_view name, int default_value);
  void RegisterBooleanPref(std::string_view name, bool default_value);

  // The stored value when it has the registered type, else the registered default (0 or false when
  // the name was never registered).
  int GetInteger(std::string_view name) const;
  bool GetBoolean(std::string_view name) const;

  void SetInteger(std::string_view name, int value);
  void SetBoolean(std::string_view name, bool value);

  void RegisterStringPref(std::string_view name, std::string_view default_value);
  void RegisterInt64Pref(std::string_view name, int64_t default_value);
  // As GetInteger, for texts and 64-bit integers.
  std::string GetString(std::string_view name) const;
  int64_t GetInt64(std::string_view name) const;
  void SetString(std::string_view name, std::string_view value);
  void SetInt64(std::string_view name, int64_t value);

  // The stored value of any type (a list, a dictionary, ...), or null when none is stored.
  const nlohmann::json* GetUserValue(std::string_view name) const;
  void SetValue(std::string_view name, nlohmann::json value);

  // Calls `observer` after each set that changes the stored value of `name`. The id answered
  // removes it; observers must be removed before what they touch goes away.
  using PrefObserver = std::function<void()>;
  int AddPrefObserver(std::string_view name, PrefObserver observer);
  void RemovePrefObserver(int id);

 private:
  const nlohmann::json* Find(std::string_view name) const;
  // The stored value when it has the type `has_type` tests, else the registered default, else T().
  template <typename T>
  T GetTyped(std::string_view name, bool (nlohmann::json::*has_type)() const noexcept) const;
  void Set(std::string_view name, nlohmann::json value);

  nlohmann::json values_ = nlohmann::json::object();
  std::map<std::string, nlohmann::json, std::less<>> defaults_;
  std::map<int, std::pair<std::string, PrefObserver>> observers_;
  int next_observer_id_ = 1;
};

#endif  // PLATFORM_PREFS_PREF_SERVICE_H_
