// Usage histograms as the platform's code records them. Samples stay in this process: nothing is
// stored or uploaded.
#ifndef PLATFORM_BASE_HISTOGRAMS_H_
#define PLATFORM_BASE_HISTOGRAMS_H_

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace base {

// Counts one sample of an enumeration histogram. Thread-safe.
void UmaHistogramEnumeration(std::string_view name, int sample);

// The samples recorded since it was made.
class HistogramTester {
 public:
  HistogramTester();
  HistogramTester(const HistogramTester&) = delete;
  HistogramTester& operator=(const HistogramTester&) = delete;

  int GetBucketCount(std::string_view name, int sample) const;
  int GetTotalCount(std::string_view name) const;

 private:
  std::map<std::pair<std::string, int>, int> start_;
};

}  // namespace base

#endif  // PLATFORM_BASE_HISTOGRAMS_H_
