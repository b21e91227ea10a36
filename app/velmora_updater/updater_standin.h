// The updater program stand-in `VelmoraUpdater`: the platform's updater with the product's names,
// as far as the browser, the launcher and the privileged helper call on it.
#ifndef APP_VELMORA_UPDATER_UPDATER_STANDIN_H_
#define APP_VELMORA_UPDATER_UPDATER_STANDIN_H_

#include <chrono>

#include "platform/base/command_line.h"

namespace velmora_updater {

// How long a server waits for a client before it ends.
inline constexpr std::chrono::seconds kServerIdleTime{10};

// --install [--system]: installs this bundle as the current version of the scope's updater.
// --server [--service=update|update-internal] [--system]: serves the update service.
// --wake-all, --test: nothing more to do here. Answers the exit status.
int UpdaterMain(const base::CommandLine& command_line);

// ksadmin with the product's ticket stores (in the Keystone shim folder of each scope).
int KsadminMain(int argc, const char* const* argv);

}  // namespace velmora_updater

#endif  // APP_VELMORA_UPDATER_UPDATER_STANDIN_H_
