/*
 * Checks the switches given to a shim and the choice of the shim to launch, using real processes.
 * A small recorder program takes the loader's place in the built shim and writes its arguments to
 * the file named by VELMORA_ARGV_RECORD, which the test then reads back. The browser's bundle
 * identity is state shared by the whole process: ScopedAppForTesting sets it up in most places,
 * and one test does so by hand and resets it at its end.
 */
#include "branding/app_shim_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "branding/app_shim_bundle.h"
#include "branding/launch_test_util.h"
#include "branding/scoped_app_for_testing.h"
#include "platform/base/scoped_temp_dir.h"

namespace branding {
namespace {

using Path = std::filesystem::path;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

class AppShimLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    record_ = temp_dir_.GetPath() / "argv";
    // A started shim inherits the environment, so this must be set before any launch. TearDown
    // removes it again so that it does not reach other tests.
    setenv("VELMORA_ARGV_RECORD", record_.c_str(), 1);
  }
  void TearDown() override { unsetenv("VELMORA_ARGV_RECORD"); }

  std::string Pid() const { return std::to_string(getpid()); }

  base::ScopedTempDir temp_dir_;
  Path record_;
};

TEST_F(AppShimLaunchTest, ArgumentsInOrder) {
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  ASSERT_TRUE(app.ok());
  // Inside an .app the framework path is passed as it is, without a versioned folder.
  const std::string framework = app.framework().string();
  EXPECT_THAT(
      ShimLaunchArguments(/*launched_after_rebuild=*/false),
      ElementsAre("--launched-by-chrome-process-id=" + Pid(),
                  "--launched-by-chrome-bundle-path=" + app.app().string(),
                  "--launched-by-chrome-framework-bundle-path=" + framework,
                  "--launched-by-chrome-framework-dylib-path=" + framework + "/Velmora Framework"));
  std::vector<std::string> rebuilt = ShimLaunchArguments(/*launched_after_rebuild=*/true);
  // The four switches checked above and one more. It is asserted before back() is used, which
  // needs a vector that is not empty.
  ASSERT_EQ(rebuilt.size(), 5u);
  EXPECT_EQ(rebuilt.back(), "--launched-after-rebuild");
}

// A browser not inside an .app passes its framework bundle with the versioned folder appended.
TEST_F(AppShimLaunchTest, FrameworkPathOutsideAnAppBundle) {
  // A folder name without .app, so the executable's folder itself becomes the main bundle, and
  // here the framework path starts from it too.
  const Path bin = temp_dir_.GetPath() / "out";
  ASSERT_TRUE(
      base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, bin / "velmora", true, false));
  // Clears the identity first, so that it is worked out anew from the executable path just
  // overridden.
  ResetBundleIdentityForTesting();
  SetUpBundleIdentity();
  const std::string framework = (bin / "Versions/129.0.6668.1").string();
  EXPECT_THAT(
      ShimLaunchArguments(false),
      ElementsAre("--launched-by-chrome-process-id=" + Pid(),
                  "--launched-by-chrome-bundle-path=" + bin.string(),
                  "--launched-by-chrome-framework-bundle-path=" + framework,
                  "--launched-by-chrome-framework-dylib-path=" + framework + "/Velmora Framework"));
  // No scoped object does this here. Left in place, the made-up executable path would carry over
  // into later tests.
  ResetBundleIdentityForTesting();
  base::PathService::ResetForTesting();
}

// Missing shims are skipped; the first one that exists starts with the switches, the rest wait.
TEST_F(AppShimLaunchTest, LaunchesTheFirstShimThatExists) {
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  std::filesystem::create_directories(app.framework() / "Resources");
  std::filesystem::create_directories(app.framework() / "Helpers");
  std::filesystem::copy_file(Path(VELMORA_APP_SHIM_RESOURCES) / "app_mode-Info.plist",
                             AppShimTemplatePath());
  // The recorder stands in for the loader the shim runs.
  std::filesystem::copy_file(VELMORA_ARGV_RECORDER_PATH, AppShimLoaderPath());
  ShimInfo info;
  info.app_id = "abcdefghijklmnopabcdefghijklmnop";
  info.title = "Notes";
  info.profile_folder = temp_dir_.GetPath() / "Default";
  info.app_data_folder = info.profile_folder / "Web Applications/_crx_x";
  const Path shims = temp_dir_.GetPath() / "Applications";
  std::filesystem::create_directories(shims);
  // Two working shims, so the test can tell the first existing one from those that merely remain.
  ASSERT_TRUE(BuildShimBundle(info, shims / "Notes.app"));
  ASSERT_TRUE(BuildShimBundle(info, shims / "Notes 2.app"));

  std::optional<pid_t> launched;
  // Starts with a value that no launch returns, so a callback that did not run cannot pass for one
  // that gave an empty list.
  std::vector<Path> remaining = {"unset"};
  LaunchTheFirstShimThatWorksOnFileThread(
      {shims / "Gone.app", shims / "Gone too.app", shims / "Notes.app", shims / "Notes 2.app"},
      /*launched_after_rebuild=*/true, ShimLaunchMode::kNormal, info.app_id,
      [&](std::optional<pid_t> pid, std::vector<Path> rest) {
        launched = pid;
        remaining = std::move(rest);
      });
  // Can be checked at once because the callback has already run by the time the call returns.
  ASSERT_TRUE(launched);
  EXPECT_THAT(remaining, ElementsAre(shims / "Notes 2.app"));
  // The shim runs on its own time, so its record may not exist yet and has to be waited for.
  std::optional<std::vector<std::string>> argv = WaitForRecordedArgv(record_);
  ASSERT_TRUE(argv) << "the shim did not start";
  std::vector<std::string> expected = {
      (shims / "Notes.app/Contents/MacOS/app_mode_loader").string()};
  // The same switches can be computed again because the process id and the app are unchanged; only
  // the executable's own path comes before them.
  for (const std::string& arg : ShimLaunchArguments(true))
    expected.push_back(arg);
  EXPECT_THAT(*argv, ElementsAreArray(expected));
  int status = 0;
  // Works because the shim is a direct child of this process; it also collects the child so that
  // no zombie is left.
  EXPECT_EQ(waitpid(*launched, &status, 0), *launched);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(AppShimLaunchTest, NothingToLaunch) {
  const Path shims = temp_dir_.GetPath();
  // A bundle whose executable is missing counts as existing but fails to launch.
  std::filesystem::create_directories(shims / "Broken.app/Contents");
  // Names an executable that is not in the bundle, so the path passes the existence check and the
  // launch itself fails.
  ASSERT_TRUE(mac::WriteInfoPlist(shims / "Broken.app/Contents/Info.plist",
                                  {{"CFBundleExecutable", std::string("app_mode_loader")}},
                                  mac::PlistFormat::kXml));
  // In the last case Gone.app is skipped and Broken.app fails. Next.app is handed back although it
  // does not exist either, since paths after the one tried are not examined.
  struct Case {
    const char* name;
    std::vector<Path> paths;
    std::vector<Path> remaining;
  } cases[] = {
      {"none given", {}, {}},
      {"none exists", {shims / "Gone.app"}, {}},
      {"launch fails",
       {shims / "Gone.app", shims / "Broken.app", shims / "Next.app"},
       {shims / "Next.app"}},
  };
  for (const Case& c : cases) {
    bool called = false;
    LaunchTheFirstShimThatWorksOnFileThread(c.paths, false, ShimLaunchMode::kBackground, "app",
                                            [&](std::optional<pid_t> pid, std::vector<Path> rest) {
                                              called = true;
                                              EXPECT_EQ(pid, std::nullopt) << c.name;
                                              EXPECT_EQ(rest, c.remaining) << c.name;
                                            });
    // The expectations inside the callback count for nothing if it does not run, so that is
    // checked separately.
    EXPECT_TRUE(called) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(record_));
}

}  // namespace
}  // namespace branding
