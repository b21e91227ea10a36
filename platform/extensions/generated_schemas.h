// The generated schema table: one JSON text per API namespace, from which the script bindings
// build the namespace's object. Rows are added at start-up and read on the UI thread.
#ifndef PLATFORM_EXTENSIONS_GENERATED_SCHEMAS_H_
#define PLATFORM_EXTENSIONS_GENERATED_SCHEMAS_H_

#include <string_view>

namespace extensions::api {

class GeneratedSchemas {
 public:
  // Adds the row {name, schema}. Both texts must outlive the process (constants). False when the
  // name is empty or already has a schema.
  static bool Register(std::string_view name, std::string_view schema);

  // The schema text of `name`, byte for byte; empty when there is none.
  static std::string_view Get(std::string_view name);
};

}  // namespace extensions::api

#endif  // PLATFORM_EXTENSIONS_GENERATED_SCHEMAS_H_
