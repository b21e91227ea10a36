/*
 * Builds the bundle of an app shim in a staging folder by copying a loader and a property-list
 * template and then filling in the template. BuildShimBundle runs the steps in order and stops at
 * the first failure, which goes through Fail. The copied template is read back, parsed, given its
 * variable values, then the shim's own keys, and written over the copy. ShimInfo supplies the
 * app's data throughout, and ShimBundleIdentifier derives the names that tell the shims of
 * different apps and profiles apart.
 */
#include "branding/app_shim_bundle.h"

#include <errno.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "branding/bundle_identity.h"
#include "branding/product_identity.h"
#include "platform/base/file_util.h"
#include "platform/base/histograms.h"
#include "platform/base/logging.h"
#include "platform/base/regular_file.h"
#include "platform/mac/foundation/preferences.h"
#include "platform/mac/foundation/property_list_file.h"

namespace branding {
namespace {

constexpr char kPkgInfoContent[] = "APPL????";
// These names stand without their delimiters because ReplaceVariables cuts one character off each
// end of a value before looking it up.
constexpr char kVariableShortcutId[] = "APP_MODE_SHORTCUT_ID";
constexpr char kVariableShortcutName[] = "APP_MODE_SHORTCUT_NAME";
constexpr char kVariableShortcutUrl[] = "APP_MODE_SHORTCUT_URL";
constexpr char kVariableBrowserBundleId[] = "APP_MODE_BROWSER_BUNDLE_ID";
// Folder that stands for every profile in the data folder of an app shared by all profiles.
constexpr char kAllProfilesFolder[] = "-";

// Answers false in every case so that a failing step can log, count and return in one statement.
bool Fail(CreateShimResult code, const std::string& text) {
  LOG(ERROR) << text;
  base::UmaHistogramEnumeration(kCreateShimResultHistogram, static_cast<int>(code));
  return false;
}

// Drops C0 controls, DEL and the UTF-8 form of C1 controls (U+0080 to U+009F).
std::string WithoutControlCharacters(std::string_view text) {
  std::string kept;
  for (size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test for being below
    // 0x20, so the cast keeps UTF-8 text from being dropped.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f)
      continue;
    if (c == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        ++i;
        continue;
      }
    }
    kept.push_back(text[i]);
  }
  return kept;
}

// mkdir -p giving every folder it makes exactly `mode`, whatever the umask.
bool CreateFolders(const std::filesystem::path& path, mode_t mode) {
  std::filesystem::path partial;
  for (const std::filesystem::path& component : path) {
    partial /= component;
    if (mkdir(partial.c_str(), mode) == 0) {
      // mkdir applies the umask: 0755 under a umask of 077 would give 0700. Only folders made here
      // are changed; existing ones keep their mode.
      if (chmod(partial.c_str(), mode) != 0)
        return false;
      continue;
    }
    struct stat info;
    // EEXIST is also reported for a plain file, hence the check of the type. stat follows symbolic
    // links, so a link to a folder is accepted.
    if (errno != EEXIST || stat(partial.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return false;
  }
  return true;
}

// Overwrites an existing target, so a second build at the same staging path can replace the first
// one's files. The error_code overload reports failure without throwing.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                    error) &&
         !error;
}

// Keeps a node that is missing or of another type (no value) apart from a string that is empty.
// The text is copied, so the result outlives the node.
std::optional<std::string> StringOf(plist_t node) {
  if (!node || plist_get_node_type(node) != PLIST_STRING)
    return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  return text ? std::string(text, length) : std::string();
}

// The array takes over each string node. The caller owns the array until it puts it into a
// dictionary.
plist_t StringArray(const std::vector<std::string>& texts) {
  plist_t array = plist_new_array();
  for (const std::string& text : texts)
    plist_array_append_item(array, plist_new_string(text.c_str()));
  return array;
}

// Replaces each top-level value that is a variable name with one delimiter on each side by the
// variable's value, in one pass, so a value put in is never looked at again.
void ReplaceVariables(plist_t dict, const std::map<std::string, std::string, std::less<>>& values) {
  // Replacements are collected first and set after the walk, because setting an item changes the
  // dictionary that the iterator is moving through.
  std::vector<std::pair<std::string, std::string>> replacements;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(dict, &iter);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(dict, iter, &key, &value);
    // A null key marks the end of the dictionary. Otherwise the key is a copy to be freed on each
    // round, while the value still belongs to the dictionary.
    if (!key)
      break;
    std::optional<std::string> text = StringOf(value);
    // "@APP_MODE_SHORTCUT_ID@" has 22 characters, so substr(1, 20) yields the bare name. The size
    // test comes first because substr(1) throws on an empty string and size() - 2 wraps around for
    // a single character.
    if (text && text->size() > 1) {
      auto match = values.find(std::string_view(*text).substr(1, text->size() - 2));
      if (match != values.end())
        replacements.emplace_back(key, match->second);
    }
    free(key);
  }
  free(iter);
  for (const auto& [key, text] : replacements)
    plist_dict_set_item(dict, key.c_str(), plist_new_string(text.c_str()));
}

// For a shared app, "/data/Profile 1/Web Applications/app" becomes "/data/-/Web Applications/app":
// three parents up lead to the folder holding the profiles, and the last two components are put
// back below "-". This relies on the folder layout given for app_data_folder.
std::filesystem::path ShimUserDataDir(const ShimInfo& info) {
  if (!info.shared_by_all_profiles)
    return info.app_data_folder;
  const std::filesystem::path& data = info.app_data_folder;
  return data.parent_path().parent_path().parent_path() / kAllProfilesFolder /
         data.parent_path().filename() / data.filename();
}

// Each set replaces a value the template may already have under that key, and the dictionary takes
// over the new node.
void SetKeys(plist_t dict, const ShimInfo& info, const std::filesystem::path& staging_path) {
  auto set_string = [dict](const char* key, const std::string& value) {
    plist_dict_set_item(dict, key, plist_new_string(value.c_str()));
  };
  auto set_bool = [dict](const char* key, bool value) {
    plist_dict_set_item(dict, key, plist_new_bool(value ? 1 : 0));
  };
  set_string("CrBundleVersion", kVersion);
  set_string("CFBundleShortVersionString", info.version);
  set_string("CFBundleIdentifier", info.shared_by_all_profiles
                                       ? ShimBundleIdentifier(info.app_id)
                                       : ShimBundleIdentifier(info.app_id, info.profile_folder));
  set_string("CrAppModeUserDataDir", ShimUserDataDir(info).string());
  // A shared shim names no single profile, so both keys are left as the template has them.
  if (!info.shared_by_all_profiles) {
    set_string("CrAppModeProfileDir", info.profile_folder.filename().string());
    set_string("CrAppModeProfileName", info.profile_name);
  }
  set_bool("LSHasLocalizedDisplayName", true);
  set_bool("NSHighResolutionCapable", true);
  set_bool("CrAppModeIsAdhocSigned", info.adhoc_signed);
  if (!info.file_handlers.empty()) {
    plist_t types = plist_new_array();
    for (const ShimFileHandler& handler : info.file_handlers) {
      plist_t entry = plist_new_dict();
      plist_dict_set_item(entry, "CFBundleTypeExtensions", StringArray(handler.extensions));
      plist_dict_set_item(entry, "CFBundleTypeMIMETypes", StringArray(handler.mime_types));
      // Ownership moves inwards to outwards: the entry belongs to the array from here, and the
      // array to the dictionary once set below.
      plist_array_append_item(types, entry);
    }
    plist_dict_set_item(dict, "CFBundleDocumentTypes", types);
  }
  if (!info.protocol_schemes.empty()) {
    plist_t entry = plist_new_dict();
    // The URL name leaves out the profile even when the shim's own identifier includes it.
    plist_dict_set_item(entry, "CFBundleURLName",
                        plist_new_string(ShimBundleIdentifier(info.app_id).c_str()));
    plist_dict_set_item(entry, "CFBundleURLSchemes", StringArray(info.protocol_schemes));
    plist_t types = plist_new_array();
    plist_array_append_item(types, entry);
    plist_dict_set_item(dict, "CFBundleURLTypes", types);
  }
  // The name comes from the bundle's file name, not the title: "My App.app" gives "My App".
  set_string("CFBundleName", staging_path.stem().string());
}

}  // namespace

// App id "abc" with the folder "/data/Profile 1" gives the base identifier followed by
// ".app.Profile-1-abc"; without a folder it ends in ".app.abc".
std::string ShimBundleIdentifier(std::string_view app_id,
                                 const std::filesystem::path& profile_folder) {
  std::string identifier = std::string(BaseBundleIdentifier()) + ".app.";
  if (!profile_folder.empty()) {
    std::string profile = profile_folder.filename().string();
    for (char& c : profile) {
      if (c == ' ')
        c = '-';
    }
    identifier += profile + "-";
  }
  return identifier + std::string(app_id);
}

std::filesystem::path AppShimLoaderPath() {
  return HelpersFolderPath() / kAppShimLoaderName;
}

std::filesystem::path AppShimTemplatePath() {
  return VersionedFrameworkPath() / "Resources" / kAppShimTemplateName;
}

std::optional<std::string> FillShimInfoPlist(std::string_view template_data,
                                             const ShimInfo& info,
                                             const std::filesystem::path& staging_path) {
  // The parser takes a 32-bit length, so larger data would be cut short by the cast below.
  if (template_data.empty() || template_data.size() > UINT32_MAX)
    return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(template_data.data(), static_cast<uint32_t>(template_data.size()), &root);
  foundation::PropertyList dict(root);
  if (!root || plist_get_node_type(root) != PLIST_DICT)
    return std::nullopt;
  // Variables are replaced before the keys are set, so a profile name that happens to read
  // "@APP_MODE_SHORTCUT_URL@" is stored as it is and not taken for a variable.
  ReplaceVariables(root, {
                             {kVariableShortcutId, info.app_id},
                             {kVariableShortcutName, WithoutControlCharacters(info.title)},
                             {kVariableShortcutUrl, info.start_url.spec()},
                             {kVariableBrowserBundleId, BaseBundleIdentifier()},
                         });
  SetKeys(root, info, staging_path);
  std::string filled = foundation::PropertyListToXml(root);
  if (filled.empty())
    return std::nullopt;
  return filled;
}

// On failure the files of the earlier steps stay at the staging path; nothing here removes them.
bool BuildShimBundle(const ShimInfo& info, const std::filesystem::path& staging_path) {
  std::error_code error;
  if (!std::filesystem::is_directory(staging_path.parent_path(), error)) {
    return Fail(CreateShimResult::kStagingDirectoryNotExist,
                "Staging path directory does not exist: " + staging_path.string());
  }
  const std::filesystem::path contents = staging_path / "Contents";
  const std::filesystem::path executable_folder = contents / "MacOS";
  if (!CreateFolders(executable_folder, 0755)) {
    return Fail(CreateShimResult::kFailToCreateExecutablePath,
                "Failed to create executable path: " + executable_folder.string());
  }
  const std::filesystem::path loader = AppShimLoaderPath();
  if (!CopyFile(loader, executable_folder / kAppShimLoaderName)) {
    return Fail(CreateShimResult::kFailToCopyExecutablePath,
                "Failed to copy executable: " + loader.string());
  }
  const std::filesystem::path plist_template = AppShimTemplatePath();
  const std::filesystem::path info_plist = contents / "Info.plist";
  if (!CopyFile(plist_template, info_plist)) {
    return Fail(CreateShimResult::kFailToCopyPlist,
                "Failed to copy plist: " + plist_template.string());
  }
  const std::filesystem::path pkg_info = contents / "PkgInfo";
  if (!base::WriteFile(pkg_info, kPkgInfoContent)) {
    return Fail(CreateShimResult::kFailToWritePkgInfoFile,
                "Failed to write PkgInfo file: " + pkg_info.string());
  }

  // The size limit matches the largest template that FillShimInfoPlist accepts.
  std::optional<std::string> data = base::ReadRegularFile(info_plist, {.max_size = UINT32_MAX});
  std::optional<std::string> filled =
      data ? FillShimInfoPlist(*data, info, staging_path) : std::nullopt;
  // An unreadable copy and a template that cannot be filled both end here, so the two share one
  // histogram code.
  if (!filled)
    return Fail(CreateShimResult::kFailToReadPlist, "Failed to read plist: " + info_plist.string());
  if (!base::WriteFileAtomically(info_plist, *filled))
    return Fail(CreateShimResult::kFailToWritePlist,
                "Failed to write plist: " + info_plist.string());
  return true;
}

}  // namespace branding
