/*
 * Stores and reads named data files in one folder, with both directions resolving the name through
 * EndpointVerificationFile() so that they accept the same names.
 */
#include "branding/endpoint_verification.h"

#include "branding/product_paths.h"
#include "platform/base/file_util.h"
#include "platform/base/regular_file.h"

namespace branding {

std::optional<std::filesystem::path> EndpointVerificationFile(std::string_view name) {
  const std::filesystem::path folder = EndpointVerificationFolder();
  if (folder.empty() || !base::IsPlainFileName(name))
    return std::nullopt;
  return folder / std::string(name);
}

bool StoreEndpointVerificationData(std::string_view name, std::string_view data) {
  std::optional<std::filesystem::path> file = EndpointVerificationFile(name);
  // The order matters: a refused name stops before the folder is made, and the folder must exist
  // before the write.
  return file && base::CreateDirectory(file->parent_path()) &&
         base::WriteFileAtomically(*file, data);
}

std::optional<std::string> RetrieveEndpointVerificationData(std::string_view name) {
  std::optional<std::filesystem::path> file = EndpointVerificationFile(name);
  if (!file)
    return std::nullopt;
  return base::ReadRegularFile(*file);
}

}  // namespace branding
