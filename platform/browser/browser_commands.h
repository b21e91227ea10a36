// The browser's command dispatcher, as far as the product supplies commands to it.
#ifndef PLATFORM_BROWSER_BROWSER_COMMANDS_H_
#define PLATFORM_BROWSER_BROWSER_COMMANDS_H_

class Browser;

namespace chrome {

inline constexpr int IDC_MANAGE_ACCOUNT = 35352;
inline constexpr int IDC_HELP_PAGE_VIA_KEYBOARD = 40019;
inline constexpr int IDC_HELP_PAGE_VIA_MENU = 40020;
inline constexpr int IDC_HELP_CENTER = 40252;

using CommandHandler = void (*)(Browser* browser);

// Gives the command its handler; a registered command is always enabled. Null removes it.
void SetCommandHandler(int command_id, CommandHandler handler);
bool IsCommandEnabled(int command_id);
// Runs the command for the window; answers false, doing nothing, for a command without handler.
bool ExecuteCommand(Browser* browser, int command_id);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_BROWSER_COMMANDS_H_
