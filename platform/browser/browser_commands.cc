/*
 * Keeps a process-wide map from command number to handler function. A command counts as enabled
 * exactly while it has an entry, and since a null handler erases the entry, ExecuteCommand can
 * call what it finds without a null check.
 */
#include "platform/browser/browser_commands.h"

#include <map>

namespace chrome {
namespace {

std::map<int, CommandHandler>& Handlers() {
  static auto* handlers = new std::map<int, CommandHandler>;
  return *handlers;
}

}  // namespace

void SetCommandHandler(int command_id, CommandHandler handler) {
  if (handler)
    Handlers()[command_id] = handler;
  else
    Handlers().erase(command_id);
}

bool IsCommandEnabled(int command_id) {
  return Handlers().contains(command_id);
}

bool ExecuteCommand(Browser* browser, int command_id) {
  const auto found = Handlers().find(command_id);
  if (found == Handlers().end())
    return false;
  found->second(browser);
  return true;
}

}  // namespace chrome
