// The `velmora` extension API: the functions velmora.get and velmora.set over the profile's
// VelmoraStorageService, and the event velmora.onChanged.
#ifndef COMPONENTS_VELMORA_VELMORA_API_H_
#define COMPONENTS_VELMORA_VELMORA_API_H_

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/extensions/event_router.h"
#include "platform/extensions/extension_function.h"
#include "platform/extensions/extension_function_histogram_value.h"

struct StorageEntry;

inline constexpr char kVelmoraGetFunctionName[] = "velmora.get";
inline constexpr char kVelmoraSetFunctionName[] = "velmora.set";
inline constexpr char kVelmoraOnChangedEventName[] = "velmora.onChanged";
inline constexpr auto kVelmoraGetHistogramValue =
    static_cast<extensions::functions::HistogramValue>(1898);
inline constexpr auto kVelmoraSetHistogramValue =
    static_cast<extensions::functions::HistogramValue>(1899);
inline constexpr auto kVelmoraOnChangedHistogramValue =
    static_cast<extensions::events::HistogramValue>(559);

// The errors the functions answer with.
inline constexpr char kVelmoraStorageUnavailableError[] =
    "Storage is not available in this profile.";
inline constexpr char kVelmoraWriteFailedError[] = "The value could not be stored.";

// The argument record of velmora.get: the key, and the caller's callback, which arrives as an
// empty object.
struct VelmoraGetParams {
  struct Callback {};
  std::string key;
  Callback callback;
};

// The argument record of velmora.set.
struct VelmoraSetParams {
  std::string key;
  std::string value;
};

// Exactly two arguments, a string and an object with no properties; nothing otherwise.
std::optional<VelmoraGetParams> ParseGetArguments(const nlohmann::json& args);
// Exactly one argument, an object whose "key" and "value" are strings (other properties are
// ignored); nothing otherwise.
std::optional<VelmoraSetParams> ParseSetArguments(const nlohmann::json& args);

// velmora.get: answers [{<key>: <newest value>}], or [{}] when the key has no row; an error in a
// profile without storage.
class VelmoraGetFunction : public ExtensionFunction {
 private:
  ~VelmoraGetFunction() override = default;
  ResponseAction Run() override;
  // The read's reply step; runs inside VelmoraStorageService::Get when the key has a row.
  void OnValueRead(StorageEntry entry);
};

// velmora.set: stores the pair, sends velmora.onChanged with the key to every listener in the
// profile, then answers with no values. Nothing is sent, and an error answered, when the row
// was not stored or the profile has no storage.
class VelmoraSetFunction : public ExtensionFunction {
 private:
  ~VelmoraSetFunction() override = default;
  ResponseAction Run() override;
};

// The registry's factories: a new function object holding one reference.
scoped_refptr<ExtensionFunction> CreateVelmoraGetFunction();
scoped_refptr<ExtensionFunction> CreateVelmoraSetFunction();

#endif  // COMPONENTS_VELMORA_VELMORA_API_H_
