// The browser's side of the privileged helper: on the user's request it obtains the administrator
// right, blesses the helper and asks it over XPC to set up the system-wide updater for this
// browser.
#ifndef BRANDING_UPDATER_BROWSER_UPDATER_HELPER_CLIENT_H_
#define BRANDING_UPDATER_BROWSER_UPDATER_HELPER_CLIENT_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/once_callback.h"
#include "platform/base/ref_counted.h"
#include "platform/mac/xpc/xpc_connection.h"

namespace browser_updater {

// The answer when the helper could not be reached.
inline constexpr int kErrorXpcConnectionFailed = -10000;

// The text of the administrator prompt, from the resource pack, naming the product.
std::string PromoteUpdaterPrompt();

// Holds the connection to the privileged helper, opened as it is made.
class BrowserUpdaterHelperClient : public base::RefCountedThreadSafe<BrowserUpdaterHelperClient> {
 public:
  BrowserUpdaterHelperClient();

  // Sends the set-up request for `browser`; the connection is invalidated when the answer has been
  // handled, and then `done` gets the helper's result, or kErrorXpcConnectionFailed, on an XPC
  // thread.
  void SetupSystemUpdater(const std::filesystem::path& browser, base::OnceCallback<void(int)> done);

 private:
  friend class base::RefCountedThreadSafe<BrowserUpdaterHelperClient>;
  class Outcome;
  ~BrowserUpdaterHelperClient() = default;

  scoped_refptr<xpc::Connection> connection_;
  std::shared_ptr<Outcome> outcome_;
};

// The About page's "promoteUpdater" and the promotion info bar's accept: asks for the right,
// blesses the helper (going on when that fails) and sends the request with the outer bundle's
// path. `done` (which may be null) gets the result, or nullopt when the right was not given.
void InstallHelperAndSetUpSystemUpdater(base::OnceCallback<void(std::optional<int>)> done = {});

}  // namespace browser_updater

#endif  // BRANDING_UPDATER_BROWSER_UPDATER_HELPER_CLIENT_H_
