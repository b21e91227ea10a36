// The texts in which the browser names itself to servers and devices other than web sites, and in
// its own diagnostic pages.
#ifndef BRANDING_NETWORK_IDENTITY_H_
#define BRANDING_NETWORK_IDENTITY_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/policy/dm_job_configuration.h"

class PrefService;

namespace branding {

// "Velmora 129.0.6668.1(<last change>)": no blank before the parenthesis.
std::string DeviceManagementAgent();

// The query of every device-management request, in order: request, devicetype, apptype, agent,
// platform, deviceid, then profileid (only with a profile id) and critical (only for critical
// jobs).
std::vector<std::pair<std::string, std::string>> DeviceManagementQueryParams(
    const policy::DMServerJobConfiguration& job);

// The push-messaging product category. A non-empty stored value is answered unchanged; otherwise
// "com.velmora.macosx" is stored and answered.
inline constexpr char kGcmProductCategoryForSubtypesPref[] = "gcm.product_category_for_subtypes";
std::string GcmProductCategoryForSubtypes(PrefService* prefs);

// The network log's "clientInfo" dictionary, its keys in order.
nlohmann::ordered_json NetLogClientInfo(std::string_view command_line, std::string_view channel);

// Device discovery: the SSDP search request, sent to the multicast group below.
inline constexpr char kDialRequestAddress[] = "239.255.255.250";
inline constexpr int kDialRequestPort = 1900;
std::string DialSearchRequest();

// Requests to a device's applications carry the Origin "package:Velmora.129.Mac-OS-X"; the
// device-description request carries none.
enum class DialRequestKind { kDeviceDescription, kAppInfo, kLaunch, kStop };
std::optional<std::string> DialOriginHeader(DialRequestKind kind);

// "Client Version" in the synchronisation internals' "Version Info":
// "Velmora Mac OS X 129.0.6668.1 (<last change>)", then " <channel>" for a non-empty channel.
std::string SyncClientVersionLine();

}  // namespace branding

#endif  // BRANDING_NETWORK_IDENTITY_H_
