// Where usage, structured and URL-keyed metrics would be uploaded. The product has no collector:
// every address and content type is empty unless a switch (or, for URL-keyed metrics, the trial
// parameter "ServerUrl") names a server. Each value is computed anew at every call.
#ifndef BRANDING_METRICS_ENDPOINTS_H_
#define BRANDING_METRICS_ENDPOINTS_H_

#include <string_view>

#include "platform/metrics/reporting_service.h"
#include "platform/url/gurl.h"

namespace branding {

// The value of "uma-server-url" when the switch is given (even an empty one), else the empty URL.
GURL MetricsServerUrl();
// The same for "uma-insecure-server-url".
GURL InsecureMetricsServerUrl();
// Empty.
std::string_view MetricsUploadMimeType();

// "ukm-server-url" when given (even empty); else the "Ukm" trial's non-empty "ServerUrl"; else the
// empty URL.
GURL UkmServerUrl();
// Empty.
std::string_view UkmUploadMimeType();

// The usage-metrics and structured-metrics services share these three answers.
class UmaEndpointsReportingService : public metrics::ReportingService {
 public:
  using metrics::ReportingService::ReportingService;

 private:
  GURL GetUploadUrl() const final;
  GURL GetInsecureUploadUrl() const final;
  std::string_view upload_mime_type() const final;
};

class MetricsReportingService : public UmaEndpointsReportingService {
 public:
  using UmaEndpointsReportingService::UmaEndpointsReportingService;
};

class StructuredMetricsReportingService : public UmaEndpointsReportingService {
 public:
  using UmaEndpointsReportingService::UmaEndpointsReportingService;
};

// URL-keyed metrics: UkmServerUrl, no fallback address, UkmUploadMimeType.
class UkmReportingService : public metrics::ReportingService {
 public:
  using metrics::ReportingService::ReportingService;

 private:
  GURL GetUploadUrl() const final;
  GURL GetInsecureUploadUrl() const final;
  std::string_view upload_mime_type() const final;
};

// The browser's metrics-service client: MetricsServerUrl and InsecureMetricsServerUrl.
class VelmoraMetricsServiceClient : public metrics::MetricsServiceClient {
 public:
  GURL GetMetricsServerUrl() override;
  GURL GetInsecureMetricsServerUrl() override;
};

}  // namespace branding

#endif  // BRANDING_METRICS_ENDPOINTS_H_
