/*
 * Runs real /bin/sh scripts through RunArchiveInstaller and judges it by the result code, the log
 * and the files the scripts leave behind. The fixture provides a private unpack folder and
 * redirected library folders; AddScript fills the folder, Run starts the installer with fixed
 * arguments, and Ran reads which scripts left a mark. Some tests look into /proc to see a script's
 * descriptors or the state of a process.
 */
#include "chrome/updater/installer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "chrome/updater/scoped_log_capture_for_testing.h"
#include "platform/base/file_util.h"
#include "platform/base/monotonic_time.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/search_paths.h"
#include "velmora/product_settings.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class InstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    unpack_ = temp_.GetPath() / "unpack";
    // The installer refuses a folder that group or others may write, so the mode is set
    // explicitly.
    ASSERT_EQ(mkdir(unpack_.c_str(), 0700), 0);
    home_ = temp_.GetPath() / "home";
    // Redirects the library folders, from which the PATH entry for the helper tools is derived,
    // away from the real machine.
    paths_.emplace(home_, temp_.GetPath() / "root");
  }

  // Writes a /bin/sh script into the unpack folder.
  void AddScript(const std::string& name, const std::string& body, mode_t mode = 0700) {
    const fs::path path = unpack_ / name;
    ASSERT_TRUE(base::WriteFile(path, "#!/bin/sh\n" + body + "\n"));
    // Set with chmod after writing, so the umask does not alter the mode under test.
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }

  // A script body that notes in "ran" that it ran.
  std::string Mark(const std::string& name) {
    // `name` goes unquoted to the shell, so a test can pass "$0 $1" and record the expanded
    // values. Marks are appended, so their order is the order of execution.
    return "echo " + name + " >> '" + (temp_.GetPath() / "ran").string() + "'";
  }
  // A missing file reads as the empty string, which the tests take as "no script ran".
  std::string Ran() { return base::ReadFileToString(temp_.GetPath() / "ran").value_or(""); }

  // The defaults suit a plain successful run. The remaining arguments are fixed in the call, and
  // the tests below expect exactly those values.
  int Run(std::chrono::microseconds limit = 60s,
          UpdaterScope scope = UpdaterScope::kUser,
          std::optional<fs::path> installer_data = std::nullopt,
          bool usage_stats = true) {
    return RunArchiveInstaller("/Applications/App.app", "stable-ap", "--server-arg", installer_data,
                               scope, base::Version("1.2.3"), usage_stats, limit, unpack_);
  }

  base::ScopedTempDir temp_;
  fs::path unpack_;
  fs::path home_;
  std::optional<foundation::ScopedSearchPathOverrideForTesting> paths_;
};

TEST_F(InstallerTest, OnlyKeystoneInstallRunsWithItsArgumentsInTheUnpackFolder) {
  AddScript(".keystone_install", Mark("$0 $1 $2 $3 $(pwd)"));
  EXPECT_EQ(Run(), 0);
  // The unpack folder appears twice, first as the script's first argument and then as its working
  // directory.
  EXPECT_EQ(Ran(), (unpack_ / ".keystone_install").string() + " " + unpack_.string() +
                       " /Applications/App.app 1.2.3 " + unpack_.string() + "\n");
}

TEST_F(InstallerTest, RunsTheScriptsInOrderAndStopsAtTheFirstFailure) {
  for (const char* name : kInstallScriptNames)
    AddScript(name, Mark(name));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Ran(),
            ".preinstall\n.keystone_preinstall\n.install\n.keystone_install\n.postinstall\n"
            ".keystone_postinstall\n");

  // Empties the record, so that marks of the successful run do not mix with those of the failing
  // one.
  ASSERT_TRUE(base::WriteFile(temp_.GetPath() / "ran", ""));
  // Replaces the first script; the other five are still there and would leave marks if the
  // installer went on.
  AddScript(".preinstall", Mark(".preinstall") + "\nexit 2");
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(Ran(), ".preinstall\n");
}

TEST_F(InstallerTest, ResultCodesOfTheStep) {
  struct Case {
    const char* what;
    // Maps a script's name to its body and mode. The map's sorting does not matter, because the
    // installer follows its own list of names.
    std::map<std::string, std::pair<std::string, mode_t>> scripts;
    int result;
    const char* ran;
  };
  // The second case shows that scripts are checked one at a time: .install has already run when
  // .postinstall is refused. SIGTERM is signal 15, so the fourth case expects 143.
  const Case cases[] = {
      {"no script", {}, kErrorNoScripts, ""},
      {"postinstall not executable after earlier scripts ran",
       {{".install", {Mark(".install"), 0700}}, {".postinstall", {Mark(".postinstall"), 0600}}},
       kErrorScriptNotExecutable,
       ".install\n"},
      {"executable for others but not for the owner",
       {{".install", {Mark(".install"), 0655}}},
       kErrorScriptNotExecutable,
       ""},
      {"ended by a signal", {{".install", {"kill -TERM $$", 0700}}}, 128 + SIGTERM, ""},
      {"exit code passed on", {{".keystone_postinstall", {"exit 77", 0700}}}, 77, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Starts each case with an empty folder, since scripts of the previous case would run again.
    fs::remove_all(unpack_);
    ASSERT_EQ(mkdir(unpack_.c_str(), 0700), 0);
    fs::remove(temp_.GetPath() / "ran");
    for (const auto& [name, script] : test.scripts)
      AddScript(name, script.first, script.second);
    EXPECT_EQ(Run(), test.result);
    EXPECT_EQ(Ran(), test.ran);
  }
}

TEST_F(InstallerTest, AnUnpackFolderThatIsMissingOrOpenToOthersRunsNothing) {
  AddScript(".install", Mark(".install"));
  // Adds group write access and changes nothing else, so the valid script inside must stay
  // untouched.
  ASSERT_EQ(chmod(unpack_.c_str(), 0770), 0);
  EXPECT_EQ(Run(), kErrorNoUnpackFolder);
  EXPECT_EQ(Ran(), "");

  // Makes the folder acceptable again, so in the next call the link is the one reason left to
  // refuse.
  ASSERT_EQ(chmod(unpack_.c_str(), 0700), 0);
  const fs::path link = temp_.GetPath() / "link";
  fs::create_directory_symlink(unpack_, link);
  EXPECT_EQ(RunArchiveInstaller("/x", "", "", std::nullopt, UpdaterScope::kUser, base::Version(),
                                false, 60s, link),
            kErrorNoUnpackFolder);
  EXPECT_EQ(Ran(), "");

  ScopedLogCaptureForTesting log;
  EXPECT_EQ(RunArchiveInstaller("/x", "", "", std::nullopt, UpdaterScope::kUser, base::Version(),
                                false, 60s, temp_.GetPath() / "absent"),
            kErrorNoUnpackFolder);
  EXPECT_TRUE(
      log.Contains("File path (" + (temp_.GetPath() / "absent").string() + ") does not exist."));
}

TEST_F(InstallerTest, AScriptSwappedForALinkIsNotRun) {
  const fs::path elsewhere = temp_.GetPath() / "elsewhere.sh";
  ASSERT_TRUE(base::WriteFile(elsewhere, "#!/bin/sh\n" + Mark("elsewhere") + "\n"));
  ASSERT_EQ(chmod(elsewhere.c_str(), 0700), 0);
  // The target is a regular file that its owner may execute, so a check that followed the link
  // would accept it.
  fs::create_symlink(elsewhere, unpack_ / ".install");
  ScopedLogCaptureForTesting log;
  EXPECT_EQ(Run(), kErrorScriptNotExecutable);
  EXPECT_EQ(Ran(), "");
  EXPECT_TRUE(log.Contains("Executable file path (" + (unpack_ / ".install").string() +
                           ") is not executable"));
}

TEST_F(InstallerTest, ScriptsSeeExactlyTheInstallerEnvironment) {
  const fs::path env_file = temp_.GetPath() / "env";
  AddScript(".install", "env > '" + env_file.string() + "'");
  // A variable in the parent's environment that must not show up in the script's.
  setenv("HOME", "/home/somebody", 1);
  const struct {
    UpdaterScope scope;
    std::optional<fs::path> installer_data;
    bool usage_stats;
    // Holds the entries that depend on the case; they are merged with the common ones below.
    std::map<std::string, std::string> differing;
  } cases[] = {
      {UpdaterScope::kUser,
       std::nullopt,
       true,
       {{"UPDATE_IS_MACHINE", "0"},
        {"VELMORA_USAGE_STATS_ENABLED", "1"},
        {"PATH", "/bin:/usr/bin:" + (home_ / "Library/Velmora/VelmoraSoftwareUpdate/"
                                             "VelmoraSoftwareUpdate.bundle/Contents/Helpers")
                                        .string()}}},
      {UpdaterScope::kSystem,
       fs::path("/tmp/installer data"),
       false,
       {{"UPDATE_IS_MACHINE", "1"},
        {"VELMORA_USAGE_STATS_ENABLED", "0"},
        {"INSTALLERDATA", "/tmp/installer data"},
        {"PATH", "/bin:/usr/bin:" + (temp_.GetPath() / "root/Library/Velmora/"
                                                       "VelmoraSoftwareUpdate/"
                                                       "VelmoraSoftwareUpdate.bundle/Contents/"
                                                       "Helpers")
                                        .string()}}},
  };
  for (const auto& test : cases) {
    ASSERT_EQ(Run(60s, test.scope, test.installer_data, test.usage_stats), 0);
    std::map<std::string, std::string> expected = {
        {"KS_TICKET_AP", "stable-ap"},
        {"KS_TICKET_SERVER_URL",
         "https://" + std::string(velmora::settings::kUpdateServerHost) + "/update"},
        {"KS_TICKET_XC_PATH", "/Applications/App.app"},
        {"PREVIOUS_VERSION", "1.2.3"},
        {"SERVER_ARGS", "--server-arg"},
        {"UNPACK_DIR", unpack_.string()},
    };
    for (const auto& [name, value] : test.differing)
      expected[name] = value;
    std::map<std::string, std::string> seen;
    std::istringstream lines(base::ReadFileToString(env_file).value_or(""));
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first equals sign, so a value that contains another one stays whole.
      const size_t equals = line.find('=');
      seen[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // The shell adds its working directory.
    seen.erase("PWD");
    // Comparing whole maps also catches additional variables, such as HOME, or INSTALLERDATA in
    // the case without a data file.
    EXPECT_EQ(seen, expected);
  }
  unsetenv("HOME");

  // Without a Library folder the PATH names only the system folders.
  paths_.reset();
  paths_.emplace(std::nullopt, std::nullopt);
  ASSERT_EQ(Run(), 0);
  // The newlines on both sides make the match exact, so a PATH with a further folder does not
  // pass. It relies on PATH not being the first line that env prints.
  EXPECT_NE(base::ReadFileToString(env_file).value_or("").find("\nPATH=/bin:/usr/bin\n"),
            std::string::npos);
}

TEST_F(InstallerTest, ScriptsInheritNoDescriptorAndReadFromDevNull) {
  const int leaked = open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
  ASSERT_GE(leaked, 0);
  // A fixed number lets the script ask for the descriptor by name. The copy made by dup2 has no
  // close-on-exec flag either.
  const int high = dup2(leaked, 77);
  ASSERT_EQ(high, 77);
  // Exit codes 10 and 11 tell which check failed: an inherited descriptor, or a standard input
  // other than /dev/null.
  AddScript(".install",
            "test -e /proc/$$/fd/77 && exit 10\n"
            "test \"$(readlink /proc/$$/fd/0)\" = /dev/null || exit 11\n"
            "exit 0");
  EXPECT_EQ(Run(), 0);
  close(high);
  close(leaked);
}

bool ProcessIsGone(pid_t pid) {
  // Signal 0 delivers nothing and just tests whether the process can be signalled.
  if (kill(pid, 0) != 0)
    return true;
  // An orphan that was killed may stay a zombie until its new parent reaps it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself contain one, so the last is searched
  // for. In "412 (sleep) Z 1" it is at index 10 and the state letter two places on, at 12. An
  // empty text gives false, and a polling caller asks again.
  const size_t close_paren = text.rfind(')');
  return close_paren != std::string::npos && text.substr(close_paren + 2, 1) == "Z";
}

TEST_F(InstallerTest, AScriptPastItsLimitIsKilledWithItsChildren) {
  const fs::path pids = temp_.GetPath() / "pids";
  // The script starts a child, notes both process ids and waits for the child, far beyond the
  // limit. Writing to a temporary name and renaming it means the ids are either complete or
  // absent.
  AddScript(".install", "sleep 1000 &\necho $$ $! > '" + pids.string() + ".tmp'\nmv '" +
                            pids.string() + ".tmp' '" + pids.string() + "'\nwait");
  // Must not run, because the timeout of .install ends the whole step.
  AddScript(".postinstall", Mark(".postinstall"));
  EXPECT_EQ(Run(std::chrono::microseconds(3s)), kErrorScriptFailedToRun);
  EXPECT_EQ(Ran(), "");

  pid_t script = 0;
  pid_t child = 0;
  // Reads in the order the script wrote: its own id, then the child's. If the file is missing,
  // `script` stays 0 and the assertion below reports it.
  std::ifstream(pids) >> script >> child;
  ASSERT_GT(script, 0) << "the script did not start in time to note its pid";
  ASSERT_GT(child, 0);
  // The script itself was reaped by the installer.
  EXPECT_NE(kill(script, 0), 0);
  // The child is not the installer's to reap and may linger after the kill, so its end is polled
  // for up to 30 seconds.
  const int64_t deadline = base::MonotonicMicroseconds() + 30'000'000;
  while (!ProcessIsGone(child) && base::MonotonicMicroseconds() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(ProcessIsGone(child)) << "waited 30 s for the script's child to end";
}

TEST_F(InstallerTest, AScriptThatPrintsTenMebibytesDoesNotBlock) {
  // Prints 10,485,760 bytes, 160 times the kept limit, as the letter x. The "done" that follows
  // arrives after the limit is reached and is dropped.
  AddScript(".install", "head -c 10485760 /dev/zero | tr '\\0' x\necho done >&2");
  ScopedLogCaptureForTesting log;
  EXPECT_EQ(Run(), 0);
  bool found = false;
  for (const auto& [level, text] : log.lines()) {
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    if (text.rfind("Output from .install: ", 0) != 0)
      continue;
    found = true;
    EXPECT_EQ(text.size(), std::string("Output from .install: ").size() + kMaxScriptOutput);
    // An x at the end shows that the beginning of the output is kept, not its tail with "done".
    EXPECT_EQ(text.back(), 'x');
  }
  // Without this, the test would pass when the output line is not logged at all.
  EXPECT_TRUE(found);
  EXPECT_TRUE(log.Contains("Running " + (unpack_ / ".install").string() + " " + unpack_.string() +
                           " /Applications/App.app 1.2.3"));
}

}  // namespace
}  // namespace updater
