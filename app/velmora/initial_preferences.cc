/*
 * Reads a JSON file at first run and reduces it to the valid URLs it lists. LoadInitialPreferences
 * decides whether to read, applies the size limit and prints any problem; ParseInitialPreferences
 * works on the text alone, without touching files. The path in the result is set only after a
 * successful parse, so an empty path means that no file was used.
 */
#include "app/velmora/initial_preferences.h"

#include <errno.h>

#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "branding/product_identity.h"
#include "platform/base/regular_file.h"

namespace velmora_shell {
namespace {

// Far beyond any real preferences file; a bigger one is refused rather than read.
constexpr size_t kMaxFileSize = 16 << 20;

}  // namespace

std::optional<std::vector<GURL>> ParseInitialPreferences(std::string_view content,
                                                         std::string* error) {
  // With exceptions off, a syntax error gives a discarded value. That is not an object either, so
  // one test catches both failures and is_discarded picks the message.
  const nlohmann::json value = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
  if (!value.is_object()) {
    *error = value.is_discarded() ? "not valid JSON" : "not a JSON object";
    return std::nullopt;
  }
  std::vector<GURL> urls;
  auto tabs = value.find(kFirstRunTabsKey);
  if (tabs == value.end() || !tabs->is_array())
    return urls;
  // Unusable entries are skipped one by one without an error: a valid address, the number 7 and
  // another valid address give two URLs.
  for (const nlohmann::json& entry : *tabs) {
    if (!entry.is_string())
      continue;
    GURL url(entry.get<std::string>());
    if (url.is_valid())
      urls.push_back(std::move(url));
  }
  return urls;
}

InitialPreferences LoadInitialPreferences(bool first_run,
                                          const std::filesystem::path& path,
                                          FILE* err) {
  InitialPreferences preferences;
  if (!first_run || path.empty())
    return preferences;
  std::optional<std::string> content = base::ReadRegularFile(path, {.max_size = kMaxFileSize});
  if (!content) {
    // A missing file is the ordinary case and passes silently. errno comes from ReadRegularFile,
    // so it has to be read before another call can change it.
    if (errno != ENOENT) {
      std::fprintf(err, "%s: cannot read the initial preferences %s: %s\n", branding::kProductName,
                   path.c_str(), std::strerror(errno));
    }
    return preferences;
  }
  std::string error;
  std::optional<std::vector<GURL>> tabs = ParseInitialPreferences(*content, &error);
  if (!tabs) {
    std::fprintf(err, "%s: ignoring the initial preferences %s: %s\n", branding::kProductName,
                 path.c_str(), error.c_str());
    return preferences;
  }
  preferences.path = path;
  preferences.first_run_tabs = std::move(*tabs);
  return preferences;
}

}  // namespace velmora_shell
