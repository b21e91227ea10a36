// A feature: a named capability (an API, a permission) and the rules for who may use it.
#ifndef PLATFORM_EXTENSIONS_FEATURE_H_
#define PLATFORM_EXTENSIONS_FEATURE_H_

#include <string>
#include <string_view>

#include "platform/extensions/context_type.h"
#include "platform/extensions/manifest.h"
#include "platform/url/gurl.h"

namespace version_info {

// Release channels from the least to the most restrictive. This product ships on stable.
enum class Channel { UNKNOWN = 0, CANARY = 1, DEV = 2, BETA = 3, STABLE = 4 };

std::string_view GetChannelString(Channel channel);

}  // namespace version_info

namespace extensions {

class Extension;

class Feature {
 public:
  enum AvailabilityResult {
    IS_AVAILABLE,
    INVALID_URL,
    INVALID_TYPE,
    INVALID_CONTEXT,
    NOT_PRESENT,
    UNSUPPORTED_CHANNEL,
  };

  // The answer to "may this be used here", with a message saying why not.
  class Availability {
   public:
    Availability(AvailabilityResult result, std::string message)
        : result_(result), message_(std::move(message)) {}
    AvailabilityResult result() const { return result_; }
    bool is_available() const { return result_ == IS_AVAILABLE; }
    // Empty when available.
    const std::string& message() const { return message_; }

   private:
    AvailabilityResult result_;
    std::string message_;
  };

  virtual ~Feature() = default;

  const std::string& name() const { return name_; }
  void set_name(std::string_view name) { name_ = std::string(name); }

  // Whether a package of `type` may use the feature at all, wherever it runs.
  virtual Availability IsAvailableToManifest(Manifest::Type type) const = 0;
  // Whether script running in `context` at `url`, for `extension` (null when the page belongs to
  // no extension, as with the browser's own pages), may use the feature.
  virtual Availability IsAvailableToContext(const Extension* extension,
                                            mojom::ContextType context,
                                            const GURL& url) const = 0;

 protected:
  Feature() = default;

 private:
  std::string name_;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_FEATURE_H_
