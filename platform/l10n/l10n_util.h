// The browser's application locale and its localized messages.
#ifndef PLATFORM_L10N_L10N_UTIL_H_
#define PLATFORM_L10N_L10N_UTIL_H_

#include <string>
#include <string_view>

#include "platform/l10n/message_ids.h"

namespace l10n_util {

// The user-interface locale, such as "en-US"; "en-US" until the embedder sets another. Thread-safe.
std::string GetApplicationLocale();
void SetApplicationLocale(std::string_view locale);

// The active locale's text of a message, placeholders ($1, $2, $3) left in place.
std::u16string GetStringUTF16(MessageId id);

// Sets the application locale while it lives, then puts the previous one back.
class ScopedApplicationLocaleForTesting {
 public:
  explicit ScopedApplicationLocaleForTesting(std::string_view locale);
  ~ScopedApplicationLocaleForTesting();
  ScopedApplicationLocaleForTesting(const ScopedApplicationLocaleForTesting&) = delete;
  ScopedApplicationLocaleForTesting& operator=(const ScopedApplicationLocaleForTesting&) = delete;

 private:
  std::string previous_;
};

}  // namespace l10n_util

#endif  // PLATFORM_L10N_L10N_UTIL_H_
