// Feeds a web app's texts (title, start URL, version, profile name) into a shim's Info.plist: the
// result must read back as the template's keys plus the shim's own, with the title whole minus its
// control characters, however the texts are made.
#include <fuzzer/FuzzedDataProvider.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "branding/app_shim_bundle.h"

namespace {

// CFBundleExecutable is plain text here while the other three values are variables, so the check
// that it still reads app_mode_loader shows that no input text has replaced it.
constexpr char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>CFBundleExecutable</key><string>app_mode_loader</string>"
    "<key>CrAppModeShortcutName</key><string>@APP_MODE_SHORTCUT_NAME@</string>"
    "<key>CrAppModeShortcutURL</key><string>@APP_MODE_SHORTCUT_URL@</string>"
    "<key>CrBundleIdentifier</key><string>@APP_MODE_BROWSER_BUNDLE_ID@</string>"
    "</dict></plist>\n";

// Aborts on a missing key or a value of another type, because the fuzzer sees a failure only as a
// crash. The text belongs to the node, so it is copied out by its length.
std::string StringOf(plist_t dict, const char* key) {
  plist_t node = plist_dict_get_item(dict, key);
  if (!node || plist_get_node_type(node) != PLIST_STRING)
    abort();
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  return std::string(text, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  branding::ShimInfo info;
  info.app_id = "abcdefghijklmnopabcdefghijklmnop";
  info.title = input.ConsumeRandomLengthString(512);
  // Random text seldom parses as a URL. The expected key set does not depend on that, so
  // CrAppModeShortcutURL must be written for an invalid URL as well.
  info.start_url = GURL(input.ConsumeRandomLengthString(512));
  info.version = input.ConsumeRandomLengthString(64);
  info.profile_name = input.ConsumeRandomLengthString(64);
  info.profile_folder = "/u/Profile 1";
  info.app_data_folder = "/u/Profile 1/Web Applications/_crx_x";
  info.shared_by_all_profiles = input.ConsumeBool();
  // The scheme itself may come out empty, but the list then still has one element, so
  // CFBundleURLTypes is expected.
  if (input.ConsumeBool())
    info.protocol_schemes = {input.ConsumeRandomLengthString(32)};

  // The template is well formed, so no input gives a reason to fail and an empty result counts as
  // a crash.
  std::optional<std::string> filled = branding::FillShimInfoPlist(kTemplate, info, "/s/App.app");
  if (!filled)
    abort();
  plist_t root = nullptr;
  plist_from_memory(filled->data(), static_cast<uint32_t>(filled->size()), &root);
  if (!root || plist_get_node_type(root) != PLIST_DICT)
    abort();

  // Four template keys and eight added ones. The sets are compared for equality, so a key smuggled
  // in by a text fails just as a lost one does.
  std::set<std::string> keys = {
      "CFBundleExecutable",      "CrAppModeShortcutName",  "CrAppModeShortcutURL",
      "CrBundleIdentifier",      "CrBundleVersion",        "CFBundleShortVersionString",
      "CFBundleIdentifier",      "CrAppModeUserDataDir",   "LSHasLocalizedDisplayName",
      "NSHighResolutionCapable", "CrAppModeIsAdhocSigned", "CFBundleName"};
  if (!info.shared_by_all_profiles)
    keys.insert({"CrAppModeProfileDir", "CrAppModeProfileName"});
  if (!info.protocol_schemes.empty())
    keys.insert("CFBundleURLTypes");
  std::set<std::string> found;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(root, &iter);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    // The key is a fresh allocation to be freed on each round, while the value still belongs to
    // root. A null key marks the end.
    plist_dict_next_item(root, iter, &key, &value);
    if (!key)
      break;
    found.insert(key);
    free(key);
  }
  free(iter);
  if (found != keys || StringOf(root, "CFBundleExecutable") != "app_mode_loader")
    abort();

  std::string title;
  for (size_t i = 0; i < info.title.size(); ++i) {
    const auto c = static_cast<unsigned char>(info.title[i]);
    // U+0080 to U+009F are encoded as 0xc2 and a byte from 0x80 to 0x9f. The pair c2 85 is dropped
    // whole; c2 a9 stays, since 0xa9 & 0xe0 is 0xa0.
    const bool c1 = c == 0xc2 && i + 1 < info.title.size() &&
                    (static_cast<unsigned char>(info.title[i + 1]) & 0xe0) == 0x80;
    if (c1)
      ++i;
    else if (c >= 0x20 && c != 0x7f)
      title.push_back(info.title[i]);
  }
  if (StringOf(root, "CrAppModeShortcutName") != title)
    abort();
  plist_free(root);
  return 0;
}
