#include "platform/updater/base_bundle_id.h"

#include <atomic>
#include <cstring>
#include <string>

namespace updater {
namespace {

std::atomic<const char*> g_override{nullptr};

}  // namespace

void SetBaseBundleIdentifierOverride(std::optional<std::string_view> identifier) {
  if (!identifier) {
    g_override.store(nullptr);
    return;
  }
  // Deliberately never freed: readers may keep the pointer for the life of the process.
  auto* copy = new std::string(*identifier);
  g_override.store(copy->c_str());
}

const char* BaseBundleIdentifierOverride() {
  return g_override.load();
}

}  // namespace updater
