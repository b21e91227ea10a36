/*
 * Answers where metrics uploads go, from the command line and, for URL-keyed metrics, a trial
 * parameter. The free functions hold the decisions, and the reporting services and the metrics
 * client forward to them, so the two kinds of caller cannot disagree. Nothing is cached: a changed
 * switch or parameter shows at the next call.
 */
#include "branding/metrics_endpoints.h"

#include <string>

#include "platform/base/command_line.h"
#include "platform/base/field_trial_params.h"
#include "platform/metrics/metrics_switches.h"

namespace branding {
namespace {

constexpr char kUkmServerUrlParam[] = "ServerUrl";

GURL UrlFromSwitch(const char* name) {
  const base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
  // With no command line set up for the process, the answer is the same as for a missing switch:
  // an empty URL.
  if (!command_line || !command_line->HasSwitch(name))
    return GURL();
  return GURL(command_line->GetSwitchValueASCII(name));
}

}  // namespace

GURL MetricsServerUrl() {
  return UrlFromSwitch(metrics::switches::kUmaServerUrl);
}

GURL InsecureMetricsServerUrl() {
  return UrlFromSwitch(metrics::switches::kUmaInsecureServerUrl);
}

std::string_view MetricsUploadMimeType() {
  return "";
}

GURL UkmServerUrl() {
  const base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
  // Presence decides, not the value: an empty "ukm-server-url" gives an empty URL even when the
  // trial names a server, so the switch can turn the trial's address off.
  if (command_line && command_line->HasSwitch(metrics::switches::kUkmServerUrl))
    return UrlFromSwitch(metrics::switches::kUkmServerUrl);
  const std::string param =
      base::GetFieldTrialParamValueByFeature(ukm::kUkmFeature, kUkmServerUrlParam);
  return param.empty() ? GURL() : GURL(param);
}

std::string_view UkmUploadMimeType() {
  return "";
}

GURL UmaEndpointsReportingService::GetUploadUrl() const {
  return MetricsServerUrl();
}

GURL UmaEndpointsReportingService::GetInsecureUploadUrl() const {
  return InsecureMetricsServerUrl();
}

std::string_view UmaEndpointsReportingService::upload_mime_type() const {
  return MetricsUploadMimeType();
}

GURL UkmReportingService::GetUploadUrl() const {
  return UkmServerUrl();
}

// Always empty, so URL-keyed metrics are given no second address, whatever the insecure
// usage-metrics switch says.
GURL UkmReportingService::GetInsecureUploadUrl() const {
  return GURL();
}

std::string_view UkmReportingService::upload_mime_type() const {
  return UkmUploadMimeType();
}

GURL VelmoraMetricsServiceClient::GetMetricsServerUrl() {
  return MetricsServerUrl();
}

GURL VelmoraMetricsServiceClient::GetInsecureMetricsServerUrl() {
  return InsecureMetricsServerUrl();
}

}  // namespace branding
