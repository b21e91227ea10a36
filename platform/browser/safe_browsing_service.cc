/*
 * Answers from one process-wide flag, so a test that changes it must set it back for later tests.
 */
#include "platform/browser/safe_browsing_service.h"

namespace safe_browsing {
namespace {

bool g_has_download_protection_service = true;

}  // namespace

bool HasDownloadProtectionService() {
  return g_has_download_protection_service;
}

void SetHasDownloadProtectionServiceForTesting(bool has_service) {
  g_has_download_protection_service = has_service;
}

}  // namespace safe_browsing
