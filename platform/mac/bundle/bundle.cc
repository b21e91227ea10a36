/*
 * Turns a bundle folder's Info.plist into a fixed map of top-level values and answers typed
 * questions about it. Open finds the file, FromInfoPlistData parses it with libplist and copies
 * out what it needs, and the getters read only that copy, so a finished Bundle never returns to
 * the disk. MainBundle keeps no cache and reads the file anew on each call. FrameworkBundle puts a
 * process-wide override, guarded by a lock, ahead of it.
 */
#include "platform/mac/bundle/bundle.h"

#include <plist/plist.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/base/file_util.h"
#include "platform/base/path_service.h"

namespace mac {
namespace {

std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}

// To be used only with OverrideLock held. The pointer object is never deleted, so it stays usable
// while other statics are destroyed at exit.
std::shared_ptr<const Bundle>& Override() {
  static std::shared_ptr<const Bundle>* bundle = new std::shared_ptr<const Bundle>;
  return *bundle;
}

}  // namespace

Bundle::Bundle(std::filesystem::path path, std::map<std::string, Value, std::less<>> values)
    : path_(std::move(path)), values_(std::move(values)) {}

std::shared_ptr<const Bundle> Bundle::Open(const std::filesystem::path& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_directory(path, error))
    return nullptr;

  // The second place is tried only when the first cannot be read; an empty first file counts as
  // read and gives a bundle without values.
  std::optional<std::string> data = base::ReadFileToString(path / "Contents" / "Info.plist");
  if (!data)
    data = base::ReadFileToString(path / "Resources" / "Info.plist");
  return FromInfoPlistData(path, data ? std::string_view(*data) : std::string_view());
}

std::shared_ptr<const Bundle> Bundle::FromInfoPlistData(const std::filesystem::path& path,
                                                        std::string_view info_plist) {
  std::map<std::string, Value, std::less<>> values;
  plist_t root = nullptr;
  // libplist takes a 32-bit length, so larger data is left unparsed rather than cut short by the
  // cast. `root` then stays null and the map empty.
  if (!info_plist.empty() && info_plist.size() <= UINT32_MAX)
    plist_from_memory(info_plist.data(), static_cast<uint32_t>(info_plist.size()), &root);
  if (root && plist_get_node_type(root) == PLIST_DICT) {
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(root, &iter);
    for (;;) {
      char* key = nullptr;
      plist_t node = nullptr;
      plist_dict_next_item(root, iter, &key, &node);
      if (!key)
        break;
      Value value;
      switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
          // The copying getter asserts on embedded NULs; the pointer one does not.
          uint64_t length = 0;
          const char* text = plist_get_string_ptr(node, &length);
          value.kind = Value::Kind::kString;
          value.text = text ? std::string(text, length) : std::string();
          break;
        }
        case PLIST_BOOLEAN: {
          uint8_t flag = 0;
          plist_get_bool_val(node, &flag);
          value.kind = Value::Kind::kBool;
          value.flag = flag != 0;
          break;
        }
        case PLIST_UINT: {
          uint64_t number = 0;
          plist_get_uint_val(node, &number);
          value.kind = Value::Kind::kInteger;
          // Numbers from 2^63 up turn negative here, but GetBool, the one reader, only compares
          // with 0.
          value.number = static_cast<long long>(number);
          break;
        }
        // Arrays, dates and other types keep their key with kind kOther, which GetString answers
        // with nullopt and GetBool with false.
        default:
          break;
      }
      // The map makes its own copy of the key, so libplist's buffer can be freed right after.
      values.emplace(key, std::move(value));
      free(key);
    }
    free(iter);
  }
  // Frees the nodes too, including the text that plist_get_string_ptr pointed into, so all values
  // must have been copied by now.
  if (root)
    plist_free(root);
  // make_shared could not reach the private constructor.
  return std::shared_ptr<const Bundle>(new Bundle(path, std::move(values)));
}

std::optional<std::string> Bundle::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.kind != Value::Kind::kString)
    return std::nullopt;
  return it->second.text;
}

bool Bundle::GetBool(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end())
    return false;
  const Value& value = it->second;
  switch (value.kind) {
    case Value::Kind::kBool:
      return value.flag;
    case Value::Kind::kInteger:
      return value.number != 0;
    case Value::Kind::kString: {
      // Leading blanks are skipped, as the system's boolValue does.
      size_t start = value.text.find_first_not_of(" \t\n");
      if (start == std::string::npos)
        return false;
      // Only the first character after the blanks counts: "  yes" and "10" are true, "No" and "01"
      // are false.
      const char first = value.text[start];
      return first == 'Y' || first == 'y' || first == 'T' || first == 't' ||
             (first >= '1' && first <= '9');
    }
    case Value::Kind::kOther:
      return false;
  }
  return false;
}

std::filesystem::path MainBundlePath() {
  std::filesystem::path exe;
  if (!base::PathService::Get(base::FILE_EXE, &exe) || exe.empty())
    return {};
  const std::filesystem::path folder = exe.parent_path();
  // For /A/X.app/Contents/MacOS/X the folder is /A/X.app/Contents/MacOS, and two steps up give
  // /A/X.app. Both names must match, or the executable's own folder is the answer.
  if (folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents")
    return folder.parent_path().parent_path();
  return folder;
}

std::shared_ptr<const Bundle> MainBundle() {
  // An unknown executable path arrives as an empty one, for which Open returns null.
  return Bundle::Open(MainBundlePath());
}

bool IsBackgroundOnlyProcess() {
  std::shared_ptr<const Bundle> bundle = MainBundle();
  return bundle && bundle->GetBool("LSUIElement");
}

std::shared_ptr<const Bundle> FrameworkBundle() {
  {
    // The lock covers only the copy of the pointer, not the file reading in MainBundle. The
    // caller's copy keeps an override alive even if another thread replaces it.
    std::lock_guard<std::mutex> hold(OverrideLock());
    if (Override())
      return Override();
  }
  return MainBundle();
}

void SetOverrideFrameworkBundle(std::shared_ptr<const Bundle> bundle) {
  std::lock_guard<std::mutex> hold(OverrideLock());
  Override() = std::move(bundle);
}

}  // namespace mac
