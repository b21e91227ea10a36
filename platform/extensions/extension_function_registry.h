// The extension function registry: one row per API function, {factory, name, histogram value}.
// Rows are added at start-up and read on the UI thread.
#ifndef PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_REGISTRY_H_
#define PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_REGISTRY_H_

#include <map>
#include <string>
#include <string_view>

#include "platform/extensions/extension_function.h"

class ExtensionFunctionRegistry {
 public:
  // Makes a new function object holding one reference.
  using ExtensionFunctionFactory = scoped_refptr<ExtensionFunction> (*)();

  struct FactoryEntry {
    ExtensionFunctionFactory factory_;
    const char* function_name_;  // A literal.
    extensions::functions::HistogramValue histogram_value_;
  };

  // The process-wide registry (never destroyed).
  static ExtensionFunctionRegistry& GetInstance();

  ExtensionFunctionRegistry(const ExtensionFunctionRegistry&) = delete;
  ExtensionFunctionRegistry& operator=(const ExtensionFunctionRegistry&) = delete;

  // Adds a row. False, leaving the registry as it was, when the row lacks a factory or a name
  // or the name is taken.
  bool RegisterFunction(const FactoryEntry& entry);

  // The row of `name`, or null.
  const FactoryEntry* GetEntry(std::string_view name) const;
  // A new function object for `name` with its name and histogram value set, or null when no row
  // has that name.
  scoped_refptr<ExtensionFunction> NewFunction(std::string_view name) const;

 private:
  ExtensionFunctionRegistry() = default;

  std::map<std::string, FactoryEntry, std::less<>> entries_;
};

#endif  // PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_REGISTRY_H_
