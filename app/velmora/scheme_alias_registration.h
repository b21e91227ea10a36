// The internal scheme's steps at their platform points, and the platform's URL set-up that reads
// them.
#ifndef APP_VELMORA_SCHEME_ALIAS_REGISTRATION_H_
#define APP_VELMORA_SCHEME_ALIAS_REGISTRATION_H_

namespace velmora_shell {

// Installs every product step of the velmora: scheme in its platform hook. Call before
// SetUpUrlPlatform.
void InstallSchemeAlias();

// The platform's start-up of URL handling in this process: the scheme lists, the URL handler's
// rewrite pairs and the about-pages data source. Once per process.
void SetUpUrlPlatform();

}  // namespace velmora_shell

#endif  // APP_VELMORA_SCHEME_ALIAS_REGISTRATION_H_
