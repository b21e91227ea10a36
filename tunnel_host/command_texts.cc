#include "tunnel_host/command_texts.h"

namespace tunnel_host {
namespace {

constexpr std::string_view kDownPrefix =
    "/usr/bin/osascript -e 'do shell script \"bash -c \\\"wg-quick down ";

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) {
    text += piece;
  }
  return text;
}

}  // namespace

std::string ConnectCommand(std::string_view config_path) {
  return Join({kDownPrefix, config_path, " \\\" 2>&1; bash -c \\\"wg-quick up ", config_path,
               " \\\" 2>&1 \" with administrator privileges with prompt "
               "\"Enter password to connect Velmora VPN\"' "});
}

std::string DisconnectCommand(std::string_view config_path) {
  return Join({kDownPrefix, config_path,
               "\\\" ; echo worked \" with administrator privileges with prompt "
               "\"Enter password to disconnect Velmora VPN\"' "});
}

std::string ReconnectCommand(std::string_view config_path) {
  return Join({kDownPrefix, config_path, " \\\"; bash -c \\\"wg-quick up ", config_path,
               " \\\"; echo worked \" with administrator privileges with prompt "
               "\"Velmora VPN is disconnected!\n Enter password to reconect Velmora VPN\"' "});
}

}  // namespace tunnel_host
