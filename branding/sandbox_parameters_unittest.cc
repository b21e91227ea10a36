/*
 * Checks the whole parameter list, names, values and order, for two bundle identifiers: the one
 * answered with no test app in place and one read from a laid-out app.
 */
#include "branding/sandbox_parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "branding/scoped_app_for_testing.h"
#include "platform/base/scoped_temp_dir.h"

namespace branding {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(SandboxParametersTest, CommonParametersInOrder) {
  base::ScopedTempDir temp_dir;
  ASSERT_TRUE(temp_dir.CreateUniqueTempDir());
  CommonSandboxValues values;
  values.executable_path = "/Applications/Velmora.app/Contents/MacOS/Velmora Helper";
  values.enable_logging = true;
  values.bundle_path = "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework";
  values.browser_pid = 321;
  values.log_file_path = "/tmp/sandbox.log";
  values.os_version = "14.6";
  values.user_homedir_as_literal = "\"/Users/a\"";
  // The syscall filter flag itself stays false, so a swap of the two filter values would show.
  values.filter_syscalls_debug = true;
  for (const char* id : {"com.Velmora.Velmora", "org.example.Custom"}) {
    std::optional<ScopedAppForTesting> app;
    // The first pass creates no app. The second lays one out, and its destructor resets the bundle
    // identity when the pass ends.
    if (std::string(id) != "com.Velmora.Velmora")
      app.emplace(temp_dir.GetPath(), std::string(id));
    // A new set for each pass, because a name that is already held makes the set-up return false.
    sandbox::SeatbeltParameters parameters;
    ASSERT_TRUE(SetUpCommonSandboxParameters(values, &parameters));
    EXPECT_THAT(
        parameters.parameters(),
        ElementsAre(Pair("EXECUTABLE_PATH", values.executable_path), Pair("ENABLE_LOGGING", "TRUE"),
                    Pair("DISABLE_SANDBOX_DENIAL_LOGGING", "FALSE"),
                    Pair("BUNDLE_PATH", values.bundle_path), Pair("BUNDLE_ID", id),
                    Pair("BROWSER_PID", "321"), Pair("LOG_FILE_PATH", "/tmp/sandbox.log"),
                    Pair("OS_VERSION", "14.6"), Pair("USER_HOMEDIR_AS_LITERAL", "\"/Users/a\""),
                    Pair("FILTER_SYSCALLS", "FALSE"), Pair("FILTER_SYSCALLS_DEBUG", "TRUE")));
  }
}

}  // namespace
}  // namespace branding
