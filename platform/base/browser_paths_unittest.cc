/*
 * Tests command-line parsing, path lookup, file helpers and process queries against the real file
 * system and live processes. The fixture gives each test that needs files a fresh folder and
 * resets PathService afterwards, because overrides and the default provider are static state that
 * would reach later tests. Some tests also change the working directory, HOME or the umask, which
 * belong to the whole process, and must not leave them pointing at the temporary folder or altered
 * for others.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/command_line.h"
#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/base/process_list.h"
#include "platform/base/scoped_temp_dir.h"

namespace base {
namespace {

class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath();
  }
  void TearDown() override { PathService::ResetForTesting(); }
  ScopedTempDir temp_dir_;
  std::filesystem::path root_;
};

TEST(CommandLineTest, ParsesSwitchesAndArguments) {
  // A switch splits at its first equals sign, so the folder value is "/tmp/x=y". "--type=" is a
  // switch with an empty value, and after "--" everything is a plain argument, even with leading
  // dashes.
  CommandLine command_line(std::vector<std::string>{"/a/Velmora", "--version",
                                                    "--user-data-dir=/tmp/x=y", "page",
                                                    "--type=", "--", "--not-a-switch", "-x"});
  EXPECT_EQ(command_line.GetProgram(), "/a/Velmora");
  EXPECT_TRUE(command_line.HasSwitch("version"));
  EXPECT_EQ(command_line.GetSwitchValueASCII("version"), "");
  EXPECT_EQ(command_line.GetSwitchValuePath("user-data-dir"), "/tmp/x=y");
  EXPECT_TRUE(command_line.HasSwitch("type"));
  EXPECT_FALSE(command_line.HasSwitch("not-a-switch"));
  EXPECT_FALSE(command_line.HasSwitch("Version"));
  EXPECT_EQ(command_line.GetArgs(), (std::vector<std::string>{"page", "--not-a-switch", "-x"}));

  command_line.AppendSwitchASCII("type", "renderer");
  command_line.AppendSwitch("use-mock-keychain");
  // The appended value wins over the empty one parsed earlier.
  EXPECT_EQ(command_line.GetSwitchValueASCII("type"), "renderer");
  EXPECT_TRUE(command_line.HasSwitch("use-mock-keychain"));
}

// The whole command line stays as given, argument for argument; appended switches go before the
// first plain argument.
TEST(CommandLineTest, KeepsTheWholeCommandLine) {
  const std::vector<std::string> given = {"/a/Velmora", "--user-data-dir=/a b", "it's", "--",
                                          "--x"};
  CommandLine command_line(given);
  EXPECT_EQ(command_line.argv(), given);
  command_line.AppendSwitchASCII("type", "relauncher");
  command_line.AppendSwitch("use-mock-keychain");
  // Both land after the last given switch and before "it's", in the order they were appended. The
  // "--" stays in place here, though GetArgs leaves it out.
  EXPECT_EQ(command_line.argv(),
            (std::vector<std::string>{"/a/Velmora", "--user-data-dir=/a b", "--type=relauncher",
                                      "--use-mock-keychain", "it's", "--", "--x"}));
  // An empty list still yields one entry, an empty program name.
  EXPECT_EQ(CommandLine(std::vector<std::string>{}).argv(), std::vector<std::string>{""});
}

TEST_F(TempFolderTest, UserDataDirectoryIsCreatedWhenMissing) {
  std::filesystem::path path;
  // Fails because no provider is set yet, which relies on the reset after each earlier test.
  EXPECT_FALSE(PathService::Get(chrome::DIR_USER_DATA, &path));
  // Several levels are missing here, so the parents have to be created too.
  const std::filesystem::path wanted = root_ / "home/Library/Application Support/Velmora";
  PathService::SetDefaultUserDataDirProvider([wanted] { return wanted; });
  ASSERT_TRUE(PathService::Get(chrome::DIR_USER_DATA, &path));
  EXPECT_EQ(path, wanted);
  EXPECT_TRUE(std::filesystem::is_directory(wanted));

  // A folder that cannot be made gives no path.
  ASSERT_TRUE(WriteFile(root_ / "file", "x"));
  // The parent is a regular file, so no folder can be made below it.
  PathService::SetDefaultUserDataDirProvider([this] { return root_ / "file/sub"; });
  // Drops the earlier result, so the emptiness check below shows that the failed call wrote
  // nothing.
  path.clear();
  EXPECT_FALSE(PathService::Get(chrome::DIR_USER_DATA, &path));
  EXPECT_TRUE(path.empty());
}

TEST_F(TempFolderTest, Overrides) {
  // A plain override makes the path absolute and creates it.
  ASSERT_EQ(chdir(root_.c_str()), 0);
  // Resolved against the working directory set above: "data/../profile" becomes "profile" under
  // the root, although "data" does not exist.
  ASSERT_TRUE(PathService::Override(chrome::DIR_USER_DATA, "data/../profile"));
  std::filesystem::path path;
  ASSERT_TRUE(PathService::Get(chrome::DIR_USER_DATA, &path));
  EXPECT_EQ(path, root_ / "profile");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "profile"));

  // An absolute override without creation leaves the file system alone.
  ASSERT_TRUE(PathService::OverrideAndCreateIfNeeded(
      content::CHILD_PROCESS_EXE, root_ / "Helper.app/Contents/MacOS/Helper", true, false));
  ASSERT_TRUE(PathService::Get(content::CHILD_PROCESS_EXE, &path));
  EXPECT_EQ(path, root_ / "Helper.app/Contents/MacOS/Helper");
  EXPECT_FALSE(std::filesystem::exists(root_ / "Helper.app"));

  // Without an override the child process runs the running executable.
  PathService::RemoveOverrideForTesting(content::CHILD_PROCESS_EXE);
  std::filesystem::path exe;
  ASSERT_TRUE(PathService::Get(FILE_EXE, &exe));
  ASSERT_TRUE(PathService::Get(content::CHILD_PROCESS_EXE, &path));
  EXPECT_EQ(path, exe);
  // Tied to the name of the test binary; renaming that target means changing this line.
  EXPECT_EQ(exe.filename(), "platform_base_browser_paths_unittest");
  // Steps out of the temporary folder before it is deleted.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(TempFolderTest, ApplicationSupportFollowsHome) {
  const char* old_home = getenv("HOME");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old_home ? old_home : "";
  setenv("HOME", root_.c_str(), 1);
  std::filesystem::path path;
  ASSERT_TRUE(PathService::Get(DIR_APP_DATA, &path));
  EXPECT_EQ(path, root_ / "Library/Application Support");
  // An unset HOME is removed again rather than set to an empty string.
  if (old_home)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(TempFolderTest, WriteFileAtomicallyReplacesWholeFile) {
  const std::filesystem::path file = root_ / "manifest.json";
  ASSERT_TRUE(WriteFile(file, "old content that is longer"));
  // Shorter than the old content, so overwriting in place without truncating would leave a visible
  // tail.
  ASSERT_TRUE(WriteFileAtomically(file, "new"));
  EXPECT_EQ(ReadFileToString(file), "new");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_),
                          std::filesystem::directory_iterator()),
            1);

  // A target that cannot be replaced keeps its content and leaves no temporary file.
  std::filesystem::create_directories(root_ / "dir.json/inner");
  // A folder that is not empty cannot be replaced by a file.
  EXPECT_FALSE(WriteFileAtomically(root_ / "dir.json", "x"));
  EXPECT_FALSE(WriteFileAtomically(root_ / "missing/file", "x"));
  // The two entries are manifest.json and dir.json; a leftover temporary file would make three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_),
                          std::filesystem::directory_iterator()),
            2);
  EXPECT_FALSE(CreateDirectory(root_ / "manifest.json/sub"));
  EXPECT_EQ(ReadFileToString(root_ / "absent"), std::nullopt);
  EXPECT_EQ(ReadFileToString(root_ / "manifest.json"), "new");
}

TEST_F(TempFolderTest, CreateDirectoryMakesPrivateFoldersAndLeavesExistingOnes) {
  // A fixed umask keeps the expected modes independent of the environment: 0755 with 022 masked
  // stays 0755, so "a" differs visibly from the 0700 of the new folders.
  const mode_t old_umask = umask(022);
  ASSERT_EQ(mkdir((root_ / "a").c_str(), 0755), 0);
  // The result is kept so that the umask can be put back before the assertion, which may leave the
  // test early.
  const bool created = CreateDirectory(root_ / "a/b/c");
  umask(old_umask);
  ASSERT_TRUE(created);
  for (const auto& [folder, mode] :
       {std::pair{"a", 0755u}, std::pair{"a/b", 0700u}, std::pair{"a/b/c", 0700u}}) {
    struct stat info {};
    ASSERT_EQ(stat((root_ / folder).c_str(), &info), 0);
    // The wider mask also catches unexpected setuid, setgid or sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode) << folder;
  }
  EXPECT_TRUE(CreateDirectory(root_ / "a/b/c"));
  EXPECT_EQ(ReadFileToString(root_ / "a"), std::nullopt);
}

TEST(ProcessListTest, ExecutablePathAndDescriptors) {
  std::filesystem::path exe;
  ASSERT_TRUE(PathService::Get(FILE_EXE, &exe));
  EXPECT_EQ(GetProcessExecutablePath(getpid()), exe);
  // A buffer too small for the path gives nothing rather than a cut path.
  EXPECT_EQ(GetProcessExecutablePath(getpid(), exe.string().size()), std::nullopt);
  EXPECT_EQ(GetProcessExecutablePath(-1), std::nullopt);

  const std::vector<pid_t> same = GetProcessIdsByExecutableName(exe.filename().string());
  // Other processes may run under the same name, so only the presence of this one is checked.
  EXPECT_NE(std::find(same.begin(), same.end(), getpid()), same.end());

  // The test runner may have left descriptors open, so the count is compared with a starting
  // value, not a fixed number.
  const int before = CountOpenFileDescriptors(getpid());
  EXPECT_GE(before, 0);
  const int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CountOpenFileDescriptors(getpid()), before + 1);
  close(fd);

  const pid_t child = fork();
  // Uses _exit so that the child neither runs the parent's exit handlers nor flushes its buffered
  // output a second time.
  if (child == 0)
    _exit(0);
  // Reaps the child; until then it would linger as a zombie and its process id would still be
  // taken.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(CountOpenFileDescriptors(child), -1);
  EXPECT_EQ(GetProcessExecutablePath(child), std::nullopt);
}

}  // namespace
}  // namespace base
