// Who manages the browser, as the management page's handler reads it.
#ifndef PLATFORM_BROWSER_MANAGEMENT_STATE_H_
#define PLATFORM_BROWSER_MANAGEMENT_STATE_H_

namespace policy {

enum class ManagementState {
  kUnmanaged,
  kBrowserManaged,  // by machine policy
  kProfileManaged,  // by the signed-in account's organization
};

}  // namespace policy

#endif  // PLATFORM_BROWSER_MANAGEMENT_STATE_H_
