// The updater's built-in constants object: the endpoints and switches the platform's updater reads
// at start. The product sets the update-check and device-management URLs and turns request signing
// on; the other slots keep the platform's values.
#ifndef CHROME_UPDATER_UPDATER_CONSTANTS_H_
#define CHROME_UPDATER_UPDATER_CONSTANTS_H_

#include <chrono>
#include <vector>

#include "platform/url/gurl.h"

namespace updater {

class UpdaterConstants {
 public:
  virtual ~UpdaterConstants() = default;

  // The slots, in the order the platform lays them out.
  // DefaultUpdateCheckUrls, parsed.
  virtual std::vector<GURL> UpdateURL() const;
  virtual GURL CrashUploadURL() const;
  // DefaultDeviceManagementUrl, parsed.
  virtual GURL DeviceManagementURL() const;
  virtual GURL AppLogoURL() const;
  // Whether update requests are signed with the client-update protocol: always here.
  virtual bool UseCUP() const;
  virtual std::chrono::seconds InitialDelay() const;
  virtual std::chrono::seconds ServerKeepAliveTime() const;
};

}  // namespace updater

#endif  // CHROME_UPDATER_UPDATER_CONSTANTS_H_
