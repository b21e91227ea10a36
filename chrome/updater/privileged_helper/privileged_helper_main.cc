/*
 * Runs the helper until its server shuts down and returns the server's exit status; the thread
 * pool is created first because the server posts its work there.
 */
#include "chrome/updater/privileged_helper/embedded_plists.h"
#include "chrome/updater/privileged_helper/privileged_helper_server.h"
#include "platform/base/thread_pool.h"

int main(int argc, char** argv) {
  updater::privileged_helper::KeepEmbeddedPlists();
  base::ScopedThreadPool thread_pool;
  scoped_refptr<updater::privileged_helper::PrivilegedHelperServer> server(
      new updater::privileged_helper::PrivilegedHelperServer());
  return server->Run();
}
