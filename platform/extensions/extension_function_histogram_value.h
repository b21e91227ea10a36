// The enumeration of extension functions used by metrics and bad-message reports. Its values
// come from the function registry's rows; only the marker for "no function" is fixed here.
#ifndef PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_HISTOGRAM_VALUE_H_
#define PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_HISTOGRAM_VALUE_H_

namespace extensions::functions {

enum HistogramValue : int { UNKNOWN = 0 };

}  // namespace extensions::functions

#endif  // PLATFORM_EXTENSIONS_EXTENSION_FUNCTION_HISTOGRAM_VALUE_H_
