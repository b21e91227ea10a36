/*
 * Hands the process's arguments to HeadlessShellMain and returns its status.
 */
#include "app/velmora/browser_startup.h"

int main(int argc, char** argv) {
  return velmora_shell::HeadlessShellMain(argc, argv);
}
