/*
 * Answers which keychain access groups an executable is entitled to, from the property list stored
 * beside it. The running executable's path comes from the path service, gains a suffix, and the
 * file found there is parsed into a list that is searched for an exact match. A failed read or an
 * unexpected shape ends as an empty list, so the answer is then no. The Secure Enclave flag is
 * separate state shared by the whole process.
 */
#include "platform/mac/security/entitlements.h"

#include <plist/plist.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "platform/base/path_service.h"
#include "platform/base/regular_file.h"

namespace security {
namespace {

constexpr size_t kMaxEntitlementsSize = 1 << 20;

std::atomic<bool> g_secure_enclave_available{true};

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};

}  // namespace

std::filesystem::path EntitlementsPathFor(const std::filesystem::path& executable) {
  // Appends to the whole path instead of replacing an extension, so "/x/tool.bin" gives
  // "/x/tool.bin.entitlements".
  return executable.string() + ".entitlements";
}

std::vector<std::string> KeychainAccessGroupsOf(const std::filesystem::path& executable) {
  std::vector<std::string> groups;
  std::optional<std::string> data =
      base::ReadRegularFile(EntitlementsPathFor(executable), {.max_size = kMaxEntitlementsSize});
  if (!data || data->empty())
    return groups;
  plist_t parsed = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &parsed);
  // Frees the whole tree on every return below. `list`, `item` and `text` point into that tree, so
  // the strings are copied into `groups`.
  std::unique_ptr<void, PlistFree> root(parsed);
  if (!root || plist_get_node_type(parsed) != PLIST_DICT)
    return groups;
  plist_t list = plist_dict_get_item(parsed, kKeychainAccessGroupsEntitlement);
  if (!list || plist_get_node_type(list) != PLIST_ARRAY)
    return groups;
  for (uint32_t i = 0; i < plist_array_get_size(list); ++i) {
    plist_t item = plist_array_get_item(list, i);
    // An entry of another type is passed over without giving up the strings around it.
    if (plist_get_node_type(item) != PLIST_STRING)
      continue;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(item, &length);
    if (text)
      groups.emplace_back(text, length);
  }
  return groups;
}

bool RunningExecutableHasKeychainAccessGroup(std::string_view group) {
  std::filesystem::path executable;
  if (!base::PathService::Get(base::FILE_EXE, &executable))
    return false;
  const std::vector<std::string> groups = KeychainAccessGroupsOf(executable);
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool IsSecureEnclaveAvailable() {
  return g_secure_enclave_available.load();
}

void SetSecureEnclaveAvailableForTesting(bool available) {
  g_secure_enclave_available.store(available);
}

}  // namespace security
