// The command-line switches that name the usage-metrics collectors, and the feature of URL-keyed
// metrics.
#ifndef PLATFORM_METRICS_METRICS_SWITCHES_H_
#define PLATFORM_METRICS_METRICS_SWITCHES_H_

#include "platform/base/feature_list.h"

namespace metrics::switches {

inline constexpr char kUmaServerUrl[] = "uma-server-url";
inline constexpr char kUmaInsecureServerUrl[] = "uma-insecure-server-url";
inline constexpr char kUkmServerUrl[] = "ukm-server-url";

}  // namespace metrics::switches

namespace ukm {

// URL-keyed metrics; on by default. Its trial may name the collector in the parameter "ServerUrl".
inline constexpr base::Feature kUkmFeature{"Ukm", base::FEATURE_ENABLED_BY_DEFAULT};

}  // namespace ukm

#endif  // PLATFORM_METRICS_METRICS_SWITCHES_H_
