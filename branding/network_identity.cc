/*
 * Builds the texts and key-value lists that identify the browser, from the product constants, the
 * build's last-change text and the operating system version. Most functions compute their answer
 * afresh on each call; the push-messaging category is the exception, being kept in the preferences
 * once chosen. The formats differ in blanks, separators and field order, so one cannot be reused
 * for another.
 */
#include "branding/network_identity.h"

#include <velmora/last_change.h>

#include <cctype>

#include "branding/product_identity.h"
#include "platform/mac/darwin/os_version.h"
#include "platform/prefs/pref_service.h"

namespace branding {
namespace {

// Lower case, ASCII letters and digits only.
std::string CategoryPart(std::string_view text) {
  std::string part;
  for (char c : text) {
    // std::isalnum is undefined for negative values, which a plain char can hold. The 0x80 bound
    // then drops non-ASCII bytes whatever the C locale says of them.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isalnum(byte))
      part.push_back(static_cast<char>(std::tolower(byte)));
  }
  return part;
}

// Replaces blanks one for one, so "Mac OS X" becomes "Mac-OS-X".
std::string BlanksToHyphens(std::string text) {
  for (char& c : text) {
    if (c == ' ')
      c = '-';
  }
  return text;
}

}  // namespace

std::string DeviceManagementAgent() {
  return std::string(kProductName) + " " + kVersion + "(" + velmora::build::kLastChange + ")";
}

std::vector<std::pair<std::string, std::string>> DeviceManagementQueryParams(
    const policy::DMServerJobConfiguration& job) {
  std::vector<std::pair<std::string, std::string>> params = {
      {"request", job.job_type_name},
      {"devicetype", "2"},
      {"apptype", "Chrome"},
      {"agent", DeviceManagementAgent()},
      {"platform", std::string(kOperatingSystemType) + "|" + darwin::kOperatingSystemArchitecture +
                       "|" + darwin::OperatingSystemVersionText()},
      {"deviceid", job.client_id},
  };
  // The optional pairs follow the six fixed ones, so a critical job with a profile has eight,
  // "critical" last.
  if (job.profile_id)
    params.emplace_back("profileid", *job.profile_id);
  if (job.critical)
    params.emplace_back("critical", "true");
  return params;
}

std::string GcmProductCategoryForSubtypes(PrefService* prefs) {
  std::string category = prefs->GetString(kGcmProductCategoryForSubtypesPref);
  if (!category.empty())
    return category;
  const std::string product = CategoryPart(kProductName);
  // "Velmora" and "Mac OS X" reduce to "velmora" and "macosx", which gives "com.velmora.macosx".
  category = std::string(product == "chromium" ? "org" : "com") + "." + product + "." +
             CategoryPart(kOperatingSystemType);
  // Later calls answer this stored value, even if the constants change in between.
  prefs->SetString(kGcmProductCategoryForSubtypesPref, category);
  return category;
}

nlohmann::ordered_json NetLogClientInfo(std::string_view command_line, std::string_view channel) {
  // A translated process is an x86_64 build running on an arm64 machine; the machine's
  // architecture is reported.
  const char* architecture =
      darwin::ProcessIsTranslated() ? "arm64" : darwin::kOperatingSystemArchitecture;
  // The ordered variant keeps keys as inserted, whereas plain nlohmann::json sorts them.
  nlohmann::ordered_json info;
  info["name"] = kProductName;
  info["version"] = kVersion;
  info["cl"] = velmora::build::kLastChange;
  info["version_mod"] = std::string(channel);
  info["official"] = "official";
  info["os_type"] = std::string(kOperatingSystemType) + ": " +
                    darwin::OperatingSystemVersionText() + " (" + architecture + ")";
  info["command_line"] = std::string(command_line);
  return info;
}

std::string DialSearchRequest() {
  // Each header ends in CRLF, and the second CRLF at the end is the empty line that closes the
  // request.
  return std::string("M-SEARCH * HTTP/1.1\r\n") + "HOST: " + kDialRequestAddress + ":" +
         std::to_string(kDialRequestPort) +
         "\r\n"
         "MAN: \"ssdp:discover\"\r\n"
         "MX: 1\r\n"
         "ST: urn:dial-multiscreen-org:service:dial:1\r\n"
         "USER-AGENT: " +
         kProductName + "/" + kVersion + " " + kOperatingSystemType + "\r\n\r\n";
}

std::optional<std::string> DialOriginHeader(DialRequestKind kind) {
  // nullopt means no Origin header at all, as distinct from an empty one.
  if (kind == DialRequestKind::kDeviceDescription)
    return std::nullopt;
  return "package:" + BlanksToHyphens(kProductName) + "." + std::to_string(kMajorVersion) + "." +
         BlanksToHyphens(kOperatingSystemType);
}

std::string SyncClientVersionLine() {
  std::string line = std::string(kProductName) + " " + kOperatingSystemType + " " + kVersion +
                     " (" + velmora::build::kLastChange + ")";
  const std::string channel = kChannelName;
  // Appending without this test would leave a trailing blank when the channel is empty.
  if (!channel.empty())
    line += " " + channel;
  return line;
}

}  // namespace branding
