/*
 * Derives lock names, service names, job labels and default URLs by joining the identity constants
 * with a scope word or suffix. The functions keep no state, but the effective bundle identifier
 * follows a process-wide override.
 */
#include "chrome/updater/updater_names.h"

#include <velmora/product_settings.h>

#include "chrome/updater/updater_branding.h"
#include "platform/updater/base_bundle_id.h"

namespace updater {
namespace {

// Mach service names set the system scope apart from everything that is not the user scope.
std::string ServiceSuffix(UpdaterScope scope) {
  return scope == UpdaterScope::kUser ? "" : ".system";
}

}  // namespace

std::unique_ptr<ScopedLock> SystemLockName(std::string_view kind,
                                           UpdaterScope scope,
                                           std::chrono::milliseconds timeout) {
  // No separator is added, so a kind brings its own punctuation. The setup kind ends in the
  // updater version, which gives different versions separate setup locks; the preferences kind has
  // no version and is shared.
  std::string name = kMacBundleIdentifierString;
  name += kind;
  name += scope == UpdaterScope::kUser ? "User" : "System";
  name += ".lock";
  return ScopedLock::Create(
      name, scope == UpdaterScope::kUser ? LockScope::kUser : LockScope::kSystem, timeout);
}

std::string InternalServiceName(UpdaterScope scope) {
  return std::string(kMacBundleIdentifierString) + ".update-internal." + kUpdaterVersion +
         ServiceSuffix(scope);
}

std::string PublicServiceName(UpdaterScope scope) {
  return std::string(kMacBundleIdentifierString) + ".update" + ServiceSuffix(scope);
}

std::string WakeJobLabel(UpdaterScope scope) {
  // Tests for the system scope, while ServiceSuffix tests for the user scope; the two differ for
  // an out-of-range value.
  return std::string(kMacBundleIdentifierString) +
         (IsSystemInstall(scope) ? ".wake.system" : ".wake");
}

const char* EffectiveBundleIdentifier() {
  const char* override_id = BaseBundleIdentifierOverride();
  return override_id ? override_id : kBrowserBundleIdentifier;
}

std::vector<std::string> DefaultUpdateCheckUrls() {
  return {std::string("https://") + velmora::settings::kUpdateServerHost + "/update"};
}

std::string DefaultDeviceManagementUrl() {
  return std::string("https://") + velmora::settings::kUpdateServerHost + "/";
}

}  // namespace updater
