// Features of the database layer.
#ifndef PLATFORM_SQL_SQL_FEATURES_H_
#define PLATFORM_SQL_SQL_FEATURES_H_

#include "platform/base/feature_list.h"

namespace sql::features {

// When on, databases opened with the default options use a write-ahead log instead of a
// rollback journal. Off by default.
inline constexpr base::Feature kEnableWALModeByDefault{"EnableWALModeByDefault",
                                                       base::FEATURE_DISABLED_BY_DEFAULT};

}  // namespace sql::features

#endif  // PLATFORM_SQL_SQL_FEATURES_H_
