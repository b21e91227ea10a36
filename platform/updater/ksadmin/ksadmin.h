// The Keystone-compatibility shim's ksadmin, as far as its callers use it: --register records a
// product's registration in the user's or the system's ticket store.
#ifndef PLATFORM_UPDATER_KSADMIN_KSADMIN_H_
#define PLATFORM_UPDATER_KSADMIN_KSADMIN_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace updater::ksadmin {

// The store's file inside its folder: one JSON object per registration, oldest first, with the
// arguments as given ("args"), the effective user ("uid") and each option's value by its name.
inline constexpr char kTicketStoreFile[] = "Keystone.ticketstore";

struct Stores {
  std::filesystem::path user;    // folder of the calling user's store
  std::filesystem::path system;  // folder of the system store (--system-store; root only)
};

// Runs ksadmin with `args` (without the program name). Answers the exit status: 0 when the
// registration was recorded, 1 for a command line it does not take or a store it cannot write,
// with a line on `err`.
int Main(const std::vector<std::string>& args, const Stores& stores, std::ostream& err);

}  // namespace updater::ksadmin

#endif  // PLATFORM_UPDATER_KSADMIN_KSADMIN_H_
