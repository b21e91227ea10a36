/*
 * Runs UpdaterMain on the process arguments and exits with its status.
 */
#include "app/velmora_updater/updater_standin.h"

int main(int argc, char** argv) {
  return velmora_updater::UpdaterMain(base::CommandLine(argc, argv));
}
