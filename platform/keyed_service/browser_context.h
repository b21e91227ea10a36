// content::BrowserContext: one profile as keyed services see it.
#ifndef PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_H_
#define PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_H_

#include <filesystem>

namespace content {

// The owner calls BrowserContextDependencyManager::DestroyBrowserContextServices before
// destroying a context whose services were created.
class BrowserContext {
 public:
  BrowserContext(std::filesystem::path path, bool off_the_record)
      : path_(std::move(path)), off_the_record_(off_the_record) {}
  virtual ~BrowserContext() = default;
  BrowserContext(const BrowserContext&) = delete;
  BrowserContext& operator=(const BrowserContext&) = delete;

  // The profile's folder (an off-the-record context reports its regular profile's folder).
  virtual std::filesystem::path GetPath() const { return path_; }
  virtual bool IsOffTheRecord() const { return off_the_record_; }

 private:
  const std::filesystem::path path_;
  const bool off_the_record_;
};

}  // namespace content

#endif  // PLATFORM_KEYED_SERVICE_BROWSER_CONTEXT_H_
