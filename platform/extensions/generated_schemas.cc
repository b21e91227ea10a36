/*
 * Stores schema texts by namespace name in a table made on first use and never destroyed; keys and
 * values are views, so no text is copied.
 */
#include "platform/extensions/generated_schemas.h"

#include <map>

namespace extensions::api {
namespace {

std::map<std::string_view, std::string_view>& Rows() {
  static auto* const rows = new std::map<std::string_view, std::string_view>();
  return *rows;
}

}  // namespace

bool GeneratedSchemas::Register(std::string_view name, std::string_view schema) {
  if (name.empty())
    return false;
  // A repeated name keeps its first schema.
  return Rows().emplace(name, schema).second;
}

std::string_view GeneratedSchemas::Get(std::string_view name) {
  const auto it = Rows().find(name);
  return it == Rows().end() ? std::string_view() : it->second;
}

}  // namespace extensions::api
