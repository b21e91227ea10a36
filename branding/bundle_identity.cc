/*
 * Derives the process's identity from the path of its executable. That path leads to the versioned
 * framework folder, and for a background-only helper the framework folder leads on to the
 * enclosing app bundle. The bundle supplies the base identifier, stored by SetUpBundleIdentity,
 * and the product folder name used for user data. The bundle and the folder name are computed on
 * first use and then kept, so the executable path has to be right before the first call.
 */
#include "branding/bundle_identity.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "branding/product_identity.h"
#include "platform/base/path_service.h"

namespace branding {
namespace {

// Owns an array from new[]. Callers of BaseBundleIdentifier hold the bare pointer, and storing a
// new value frees it under them.
std::atomic<char*> g_base_bundle_identifier{nullptr};

// Replaces the stored identifier with a private copy of `identifier` (none when null).
void StoreBaseBundleIdentifier(const std::string* identifier) {
  char* copy = nullptr;
  if (identifier) {
    copy = new char[identifier->size() + 1];
    std::memcpy(copy, identifier->c_str(), identifier->size() + 1);
  }
  delete[] g_base_bundle_identifier.exchange(copy);
}

// A value computed on first use and kept; concurrent first callers wait for the first one.
template <typename T>
class OnceValue {
 public:
  template <typename Compute>
  T Get(Compute compute) {
    // The lock is held while computing, so `compute` must not call Get on the same object.
    // ProductDirectoryNameOnce calls into EnclosingBundleOnce, never the reverse.
    std::lock_guard<std::mutex> hold(lock_);
    // Tests whether a value was stored, not what it is: a null bundle is kept too and is not
    // looked for again.
    if (!value_)
      value_ = compute();
    return *value_;
  }
  void Reset() {
    std::lock_guard<std::mutex> hold(lock_);
    value_.reset();
  }

 private:
  std::mutex lock_;
  std::optional<T> value_;
};

OnceValue<std::shared_ptr<const mac::Bundle>>& EnclosingBundleOnce() {
  // Never deleted, so threads still running at exit cannot meet a destroyed lock.
  static auto* once = new OnceValue<std::shared_ptr<const mac::Bundle>>;
  return *once;
}

OnceValue<std::string>& ProductDirectoryNameOnce() {
  static auto* once = new OnceValue<std::string>;
  return *once;
}

std::filesystem::path RemoveComponents(std::filesystem::path path, int count) {
  for (int i = 0; i < count; ++i)
    path = path.parent_path();
  return path;
}

}  // namespace

const char* BaseBundleIdentifier() {
  const char* stored = g_base_bundle_identifier.load();
  return stored ? stored : kDefaultBundleIdentifier;
}

void SetUpBundleIdentity() {
  const std::filesystem::path framework = VersionedFrameworkPath();
  mac::SetOverrideFrameworkBundle(framework.empty() ? nullptr : mac::Bundle::Open(framework));

  std::shared_ptr<const mac::Bundle> enclosing = EnclosingAppBundle();
  std::optional<std::string> identifier;
  if (enclosing)
    identifier = enclosing->identifier();
  StoreBaseBundleIdentifier(identifier ? &*identifier : nullptr);

  // With an empty framework path the helper path would come out relative, starting at "Helpers".
  if (!framework.empty()) {
    base::PathService::OverrideAndCreateIfNeeded(content::CHILD_PROCESS_EXE, HelperExecutablePath(),
                                                 /*is_absolute=*/true, /*create=*/false);
  }
}

std::filesystem::path VersionedFrameworkPath() {
  std::filesystem::path exe;
  if (!base::PathService::Get(base::FILE_EXE, &exe) || exe.empty())
    return {};
  // .../X.app/Contents/MacOS/X -> .../X.app/Contents
  std::filesystem::path path = RemoveComponents(exe, 2);
  if (mac::IsBackgroundOnlyProcess()) {
    // .../Versions/<version>/Helpers/Velmora Helper.app/Contents -> .../Versions/<version>
    return RemoveComponents(path, 3);
  }
  return path / "Frameworks" / kFrameworkFolderName / kVersionsFolderName / kVersion;
}

std::filesystem::path HelpersFolderPath() {
  return VersionedFrameworkPath() / kHelpersFolderName;
}

std::filesystem::path HelperExecutablePath() {
  return HelpersFolderPath() / kHelperExecutablePath;
}

std::shared_ptr<const mac::Bundle> EnclosingAppBundle() {
  return EnclosingBundleOnce().Get([]() -> std::shared_ptr<const mac::Bundle> {
    const std::filesystem::path main_path = mac::MainBundlePath();
    if (main_path.extension() != ".app")
      return nullptr;
    // Five steps up from X.app/Contents/Frameworks/<framework>/Versions/<version>: the version,
    // Versions, the framework, Frameworks and Contents go, leaving X.app.
    if (mac::IsBackgroundOnlyProcess())
      return mac::Bundle::Open(RemoveComponents(VersionedFrameworkPath(), 5));
    return mac::MainBundle();
  });
}

std::string ProductDirectoryName(const mac::Bundle* bundle) {
  if (bundle) {
    std::optional<std::string> name = bundle->GetString(kProductDirectoryKey);
    // An empty name would put the user data directly into Application Support.
    if (name && !name->empty())
      return *name;
  }
  return kProductName;
}

std::string ProductDirectoryName() {
  return ProductDirectoryNameOnce().Get(
      [] { return ProductDirectoryName(EnclosingAppBundle().get()); });
}

std::optional<std::filesystem::path> DefaultUserDataDirectory() {
  std::filesystem::path app_data;
  if (!base::PathService::Get(base::DIR_APP_DATA, &app_data))
    return std::nullopt;
  // Only the folder name is kept between calls; the Application Support folder is asked for each
  // time.
  return app_data / ProductDirectoryName();
}

void ResetBundleIdentityForTesting() {
  StoreBaseBundleIdentifier(nullptr);
  EnclosingBundleOnce().Reset();
  ProductDirectoryNameOnce().Reset();
  mac::SetOverrideFrameworkBundle(nullptr);
}

}  // namespace branding
