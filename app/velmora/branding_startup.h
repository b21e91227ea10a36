// The branding's part of the browser shell: its platform points, the start-up steps that use them
// and their lines in the start-up report.
#ifndef APP_VELMORA_BRANDING_STARTUP_H_
#define APP_VELMORA_BRANDING_STARTUP_H_

#include <ostream>
#include <string>

#include "branding/keychain_password.h"

class PrefService;

namespace velmora_shell {

// Registers the search-engine tables, the theme images, the encryptor's password source (the
// master password in the process's keychain) and the unexportable-key service factory. Call once,
// after the command line is set up and before the profile services are built.
void RegisterBrandingPoints();

struct BrandingStartup {
  bool has_search_engine = false;
  std::string search_engine_name;  // UTF-8
  int search_engine_id = 0;
  std::string user_agent;
  branding::KeychainPasswordResult::Source safe_storage =
      branding::KeychainPasswordResult::Source::kUnavailable;
  security::OSStatus safe_storage_status = security::errSecSuccess;
};

// For the initial profile: the engine the default-search manager falls back to with no user
// choice, the browser's user agent, and the encryptor's first need of its key, which looks up or
// creates the master password.
BrandingStartup RunBrandingStartup(PrefService* profile_prefs);

// "default search engine: <name> (id <id>)", "user agent: "<ua>"" and "safe storage: created",
// "found" or "unavailable (<status>)", each indented and on a line of its own.
void ReportBrandingStartup(const BrandingStartup& startup, std::ostream& report);

}  // namespace velmora_shell

#endif  // APP_VELMORA_BRANDING_STARTUP_H_
