/*
 * Asks the directory helper for the temporary folder and copies it out with confstr's truncation
 * rules.
 */
#include "platform/mac/darwin/user_temp_dir.h"

#include <errno.h>

#include <cstring>
#include <string>

#include "platform/mac/darwin/dirhelper.h"

namespace darwin {

size_t confstr(int name, char* buffer, size_t length) {
  if (name != _CS_DARWIN_USER_TEMP_DIR) {
    errno = EINVAL;
    return 0;
  }
  char folder[4096];
  if (_dirhelper(DIRHELPER_USER_LOCAL_TEMP, folder, sizeof(folder)) == nullptr) {
    errno = ENOENT;
    return 0;
  }
  const size_t size = std::strlen(folder);
  // Null or zero length only asks for the size. Otherwise one byte is kept for the NUL: length 8
  // takes 7 characters.
  if (buffer != nullptr && length > 0) {
    const size_t copied = std::min(size, length - 1);
    std::memcpy(buffer, folder, copied);
    buffer[copied] = '\0';
  }
  return size + 1;
}

}  // namespace darwin
