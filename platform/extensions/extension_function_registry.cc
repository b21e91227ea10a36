/*
 * Keeps a process-wide table of function rows keyed by API name and makes function objects from
 * it. RegisterFunction fills the table and GetEntry searches it. NewFunction goes through
 * GetEntry, calls the row's factory and stamps the new object with the row's name and histogram
 * value.
 */
#include "platform/extensions/extension_function_registry.h"

#include "platform/base/logging.h"

ExtensionFunctionRegistry& ExtensionFunctionRegistry::GetInstance() {
  static ExtensionFunctionRegistry* const instance = new ExtensionFunctionRegistry();
  return *instance;
}

bool ExtensionFunctionRegistry::RegisterFunction(const FactoryEntry& entry) {
  if (!entry.factory_ || !entry.function_name_ || !*entry.function_name_)
    return false;
  // emplace keeps the first row when the name is taken, so a duplicate changes nothing.
  if (!entries_.emplace(entry.function_name_, entry).second) {
    LOG(ERROR) << "Extension function " << entry.function_name_ << " is already registered";
    return false;
  }
  return true;
}

const ExtensionFunctionRegistry::FactoryEntry* ExtensionFunctionRegistry::GetEntry(
    std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

scoped_refptr<ExtensionFunction> ExtensionFunctionRegistry::NewFunction(
    std::string_view name) const {
  const FactoryEntry* entry = GetEntry(name);
  if (!entry)
    return nullptr;
  scoped_refptr<ExtensionFunction> function = entry->factory_();
  if (!function)
    return nullptr;
  function->set_name(entry->function_name_);
  function->set_histogram_value(entry->histogram_value_);
  return function;
}
