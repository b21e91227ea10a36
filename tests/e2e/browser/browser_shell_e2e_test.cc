// Runs the built browser shell as a user would: from a Velmora.app laid out in a temporary folder,
// with HOME pointed at a temporary home.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/crypto/base64.h"
#include "platform/mac/bundle/info_plist_writer.h"

namespace {

// The whole file is compared with this text, byte for byte, including the leading space. The
// helper path in it is fixed under /Applications and does not follow the temporary folder the app
// runs from.
constexpr char kManifest[] =
    " {\"name\": \"com.velmora.wireguard\",\"description\":\"Native messaging WireGuard host\","
    "\"path\":\"/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers/"
    "tunnel_host\",\"type\": \"stdio\",\"allowed_origins\":[\"chrome-extension://"
    "kdhbopamfigenclphjaoeomlbcnkfhdi/\"]}";
constexpr char kTavronId[] = "kdhbopamfigenclphjaoeomlbcnkfhdi";
constexpr char kFendixId[] = "baennaeaeomkgklfhdmphbcfogipgapa";
// The start-up tab expected when nothing else decides the start page; it belongs to the extension
// whose id is kTavronId.
constexpr char kWelcome[] =
    "chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/tavron/index.html#/welcome";
// The space before the closing quote is part of the expected user agent, and the line break pins
// its end.
constexpr char kUserAgentLine[] =
    "  user agent: \"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
    "(KHTML, like Gecko) Chrome/129.0.0.0 Velmora Safari/537.36 \"\n";

// Uses lstat, so a symbolic link would be judged itself and not its target. The mask keeps
// permission, set-id and sticky bits. A missing path gives 0, which no caller expects, so it shows
// up as a mismatch.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The status is the exit code, 126 or 127 when the child could not be set up or started, or 128
// plus the number of the signal that ended it.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the shell as a separate process and judges it by exit code, printed text and the files it
// leaves. SetUp gives the test a fresh root and home. LayOutApp has to come before RunBrowser,
// because RunBrowser executes the copy that LayOutApp made. Files in home_ persist between the
// runs of one test, which is how second starts are tested.
class BrowserShellTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath();
    home_ = root_ / "home";
    std::filesystem::create_directories(home_);
  }

  // Lays out Velmora.app with the shell as its executable and the given Info.plist values.
  void LayOutApp(const mac::InfoPlistValues& values,
                 mac::PlistFormat format = mac::PlistFormat::kXml) {
    const std::filesystem::path contents = root_ / "Velmora.app/Contents";
    std::filesystem::create_directories(contents / "MacOS");
    ASSERT_TRUE(mac::WriteInfoPlist(contents / "Info.plist", values, format));
    // The shell is copied into the bundle, so its own path lies beside the Info.plist written
    // above.
    std::filesystem::copy_file(VELMORA_SHELL_PATH, Executable(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::path Executable() const { return root_ / "Velmora.app/Contents/MacOS/Velmora"; }
  std::filesystem::path UserDataDir(const std::string& name = "Velmora") const {
    return home_ / "Library/Application Support" / name;
  }
  std::filesystem::path Keychain() const { return home_ / "Library/Keychains/login.keychain.json"; }
  // The generic passwords in the user's keychain, as (service, account, Base64 data).
  std::vector<std::vector<std::string>> KeychainItems() const {
    std::vector<std::vector<std::string>> items;
    // Parsing runs with exceptions off: a missing file reads as "{}" and damaged JSON as a
    // discarded value. Both give an empty list, so the caller's size check fails and the test does
    // not crash.
    const nlohmann::json root =
        nlohmann::json::parse(base::ReadFileToString(Keychain()).value_or("{}"), nullptr, false);
    if (!root.is_object())
      return items;
    // A missing field becomes "", so a row still has three entries and can be indexed.
    for (const nlohmann::json& item : root.value("generic_passwords", nlohmann::json::array()))
      items.push_back(
          {item.value("service", ""), item.value("account", ""), item.value("data", "")});
    return items;
  }

  // Forks, redirects the child's output to files in root_, starts the program and waits for it.
  // Unlike pipes, files do not block the child when nobody reads while the parent waits. Both are
  // truncated at the start, so a result holds only the output of its own run.
  RunResult Run(const std::filesystem::path& program, const std::vector<std::string>& args) {
    const std::filesystem::path out = root_ / "stdout", err = root_ / "stderr";
    const pid_t pid = fork();
    // From here to execv the code runs in the child. It leaves with _exit, not exit, so the test
    // runner's exit handlers and buffered output are not run a second time.
    if (pid == 0) {
      const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0)
        _exit(126);
      // Set in the child alone, so the test process keeps its own HOME and umask.
      setenv("HOME", home_.c_str(), 1);
      umask(022);  // a user's usual umask, whatever the test runner's
      // execv wants writable argument pointers ending in null. They point into `name` and
      // `copies`, so both must stay alive and unchanged until the call. `copies` is complete
      // before its addresses are taken, since a growing vector would move its strings.
      std::vector<char*> argv;
      std::string name = program.filename().string();
      argv.push_back(name.data());
      std::vector<std::string> copies = args;
      for (std::string& arg : copies)
        argv.push_back(arg.data());
      argv.push_back(nullptr);
      // Returns only when the program could not be started, so reaching the next line is the
      // failure.
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    RunResult result;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // A normal exit gives its code; a child killed by signal 11 gives 128 + 11 = 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = base::ReadFileToString(out).value_or("");
    result.err = base::ReadFileToString(err).value_or("");
    return result;
  }
  RunResult RunBrowser(const std::vector<std::string>& args = {}) {
    return Run(Executable(), args);
  }

  // Opens read-only, so that asking about a database does not create it: a missing file gives
  // false.
  static bool HasTable(const std::filesystem::path& db, const char* table) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      // SQLite can hand back a handle even when opening fails, and it has to be closed too;
      // closing null is harmless.
      sqlite3_close(handle);
      return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1,
                           &statement, nullptr) == SQLITE_OK) {
      // SQLITE_STATIC makes no copy of the name, so `table` has to outlive the statement, as it
      // does here.
      sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
      found = sqlite3_step(statement) == SQLITE_ROW;
    }
    // The statement goes first, because sqlite3_close refuses a connection with unfinished
    // statements. Finalizing null does nothing, so a failed prepare needs no branch.
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return found;
  }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path root_;
  std::filesystem::path home_;
};

// Starts twice over one home. The first start creates the marker, manifest, storage and key; the
// second must find them, keep the key and put the manifest's content back.
TEST_F(BrowserShellTest, FirstAndSecondRun) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")},
             {"CFBundleExecutable", std::string("Velmora")}});
  const std::filesystem::path manifest =
      UserDataDir() / "NativeMessagingHosts/com.velmora.wireguard.json";

  RunResult first = RunBrowser();
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("started: first run"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("bundle identifier:    com.example.VelmoraTest"), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find(UserDataDir().string()), std::string::npos) << first.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(UserDataDir() / "First Run"));
  EXPECT_EQ(base::ReadFileToString(UserDataDir() / "First Run"), "");
  EXPECT_EQ(base::ReadFileToString(manifest), std::string(kManifest));
  EXPECT_TRUE(HasTable(UserDataDir() / "Default/velmora_storage_db", "velmora_keys"));
  // fendix loads before tavron; both stay pinned with the second fixed id; the welcome page opens.
  const size_t fendix = first.out.find(kFendixId), tavron = first.out.find(kTavronId);
  // Both ids must be found before their positions are compared, since npos is the largest value
  // and would let the order check pass for a missing tavron.
  ASSERT_NE(fendix, std::string::npos) << first.out;
  ASSERT_NE(tavron, std::string::npos) << first.out;
  EXPECT_LT(fendix, tavron);
  // tavron holds the permission that opens the velmora API to it.
  EXPECT_NE(first.out.find(std::string(kTavronId) + "  Tavron (velmora API)\n"), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("force-pinned:         kdhbopamfigenclphjaoeomlbcnkfhdi "
                           "ophlcmjeanbkdgfipaeklomhbdcjgfna\n"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find(std::string("    ") + kWelcome + "\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("  default search engine: Presearch (id 88)\n"), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find(kUserAgentLine), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("  safe storage: created\n"), std::string::npos) << first.out;
  // One item in a private file of a private folder; its password is shown nowhere.
  const std::vector<std::vector<std::string>> items = KeychainItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0][0], "Velmora Safe Storage");
  EXPECT_EQ(items[0][1], "Velmora");
  EXPECT_EQ(items[0][2].size(), 32u);  // the 24-character password, itself in Base64
  EXPECT_EQ(ModeOf(Keychain()), 0600u);
  EXPECT_EQ(ModeOf(Keychain().parent_path()), 0700u);
  // Decoded to get the password text as it is stored; neither output stream may contain it.
  const std::optional<std::vector<uint8_t>> password = base::Base64Decode(items[0][2]);
  ASSERT_TRUE(password.has_value());
  const std::string password_text(password->begin(), password->end());
  EXPECT_EQ(first.out.find(password_text), std::string::npos);
  EXPECT_EQ(first.err.find(password_text), std::string::npos);

  // Second run over an existing folder and a manifest of other content.
  ASSERT_TRUE(
      base::WriteFile(manifest, "{\"name\": \"com.velmora.wireguard\", \"path\": \"/tmp/x\"}"));
  RunResult second = RunBrowser();
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("started: not the first run"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("  safe storage: found\n"), std::string::npos) << second.out;
  // Equality covers the stored data, so the second start neither adds an item nor makes a new
  // password.
  EXPECT_EQ(KeychainItems(), items);
  EXPECT_EQ(second.out.find(password_text), std::string::npos);
  EXPECT_EQ(base::ReadFileToString(manifest), std::string(kManifest));
  // Counts the entries of the manifest's folder: just the manifest, with no temporary file left
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(manifest.parent_path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(HasTable(UserDataDir() / "Default/velmora_storage_db", "velmora_keys"));
}

// Other local users must not read the profiles: every folder the first start makes is private,
// while folders that were there keep their mode and the manifest keeps its own.
TEST_F(BrowserShellTest, FirstStartMakesItsFoldersPrivate) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  const std::filesystem::path given = root_ / "given";
  ASSERT_EQ(mkdir(given.c_str(), 0755), 0);
  // The mode given to mkdir is cut by the runner's umask, so chmod sets exactly 0755 on the two
  // folders that exist before the start.
  for (const std::filesystem::path& existing : {home_, given})
    ASSERT_EQ(chmod(existing.c_str(), 0755), 0);
  ASSERT_EQ(RunBrowser().status, 0);
  ASSERT_EQ(RunBrowser({"--user-data-dir=" + given.string()}).status, 0);
  const std::filesystem::path manifest = "NativeMessagingHosts/com.velmora.wireguard.json";
  // Under the child's umask of 022 a plain mkdir with mode 0777 would give 0755, so the 0700 rows
  // show that a stricter mode was asked for.
  const std::pair<std::filesystem::path, mode_t> expected[] = {
      {home_, 0755},
      {home_ / "Library", 0700},
      {home_ / "Library/Application Support", 0700},
      {UserDataDir(), 0700},
      {UserDataDir() / "Default", 0700},
      {UserDataDir() / "NativeMessagingHosts", 0700},
      {UserDataDir() / manifest, 0644},
      {given, 0755},
      {given / "Default", 0700},
      {given / "NativeMessagingHosts", 0700},
      {given / manifest, 0644},
  };
  for (const auto& [path, mode] : expected) {
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 07777, mode) << path;
  }
}

// The fallback engine follows the profile's override list; a damaged keychain leaves the browser
// without a key, says so, and is kept as it was.
TEST_F(BrowserShellTest, SearchOverridesAndKeychainErrors) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  // The profile folder and both files are made before the first start, so the shell meets stored
  // preferences and a keychain it cannot parse.
  std::filesystem::create_directories(UserDataDir() / "Default");
  ASSERT_TRUE(
      base::WriteFile(UserDataDir() / "Default/Preferences", R"({"search_provider_overrides": [
      {"name": "Mine", "keyword": "mine.test", "search_url": "https://mine.test/?q={searchTerms}",
       "id": 501}]})"));
  std::filesystem::create_directories(Keychain().parent_path());
  // Gives the keychain folder mode 0700 whatever the runner's umask made of it.
  std::filesystem::permissions(Keychain().parent_path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  ASSERT_TRUE(base::WriteFile(Keychain(), "not a keychain"));

  RunResult result = RunBrowser();
  // Status 0 is part of the check: the missing key costs safe storage but not the start.
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("  default search engine: Mine (id 501)\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  safe storage: unavailable (-25295)\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.err.find("Keychain lookup failed: -25295"), std::string::npos) << result.err;
  EXPECT_EQ(base::ReadFileToString(Keychain()), std::string("not a keychain"));
}

// The headless shell keeps its keychain in memory; "headless" marks the user agent.
TEST_F(BrowserShellTest, HeadlessShellUsesNoKeychainFile) {
  // The user data directory is the same in both rounds, so the second "created" shows that no key
  // was carried over.
  for (int run = 0; run < 2; ++run) {
    RunResult result = Run(VELMORA_HEADLESS_SHELL_PATH,
                           {"--headless", "--user-data-dir=" + (root_ / "h").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("  safe storage: created\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" HeadlessChrome/129.0.0.0 Velmora Safari/537.36 \"\n"),
              std::string::npos)
        << result.out;
  }
  EXPECT_FALSE(std::filesystem::exists(home_ / "Library/Keychains"));
}

// A user data directory given on the command line gets the manifest whether or not its folder
// exists, and whatever an older file held.
TEST_F(BrowserShellTest, ManifestInGivenUserDataDirectory) {
  // The property list is written in binary here, so this test also covers reading that format.
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}},
            mac::PlistFormat::kBinary);
  // A null old_content writes no manifest. The last case holds another path and a second allowed
  // origin, and neither may survive the start.
  struct Case {
    const char* name;
    bool make_folder;
    const char* old_content;
  } cases[] = {
      {"fresh", false, nullptr},
      {"empty folder", true, nullptr},
      {"other content", true, "{}\n"},
      {"longer content", true,
       " {\"name\": \"com.velmora.wireguard\",\"description\":\"Native messaging WireGuard host\","
       "\"path\":\"/tmp/evil\",\"type\": \"stdio\",\"allowed_origins\":[\"chrome-extension://"
       "kdhbopamfigenclphjaoeomlbcnkfhdi/\", \"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"
       "\"]}"},
  };
  for (const Case& c : cases) {
    // The folder takes the case's name, so no case sees another's files. The "fresh" one is not
    // created beforehand and is left for the shell to make.
    const std::filesystem::path data = root_ / "data" / c.name;
    if (c.make_folder)
      std::filesystem::create_directories(data / "NativeMessagingHosts");
    if (c.old_content) {
      ASSERT_TRUE(
          base::WriteFile(data / "NativeMessagingHosts/com.velmora.wireguard.json", c.old_content));
    }
    RunResult result = RunBrowser({"--user-data-dir=" + data.string()});
    ASSERT_EQ(result.status, 0) << c.name << result.err;
    EXPECT_EQ(base::ReadFileToString(data / "NativeMessagingHosts/com.velmora.wireguard.json"),
              std::string(kManifest))
        << c.name;
    EXPECT_TRUE(HasTable(data / "Default/velmora_storage_db", "velmora_keys")) << c.name;
  }
  // With the switch given, the default directory must not come into being.
  EXPECT_FALSE(std::filesystem::exists(UserDataDir()));
}

// Version output is compared whole. The browser ends its line with a space before the line break
// and the headless shell does not, and both have to stay that way.
TEST_F(BrowserShellTest, VersionOutput) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  RunResult browser = RunBrowser({"--version"});
  EXPECT_EQ(browser.status, 0);
  EXPECT_EQ(browser.out, std::string("Velmora 129.0.6668.1 \n"));
  EXPECT_EQ(browser.err, "");
  // The version switch ends start-up before anything is written.
  EXPECT_FALSE(std::filesystem::exists(home_ / "Library"));

  RunResult headless = Run(VELMORA_HEADLESS_SHELL_PATH, {"--version"});
  EXPECT_EQ(headless.status, 0);
  EXPECT_EQ(headless.out, std::string("Velmora 129.0.6668.1\n"));
  EXPECT_EQ(headless.err, "");
}

TEST_F(BrowserShellTest, SwitchesLeaveBothExtensionsOut) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  // Either switch is enough by itself to keep both extensions from loading.
  for (const char* flag : {"--test-type", "--disable-component-extensions-with-background-pages"}) {
    RunResult result = RunBrowser({flag});
    ASSERT_EQ(result.status, 0) << flag << result.err;
    EXPECT_NE(result.out.find("  component extensions: none\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(std::string("    tavron ")), std::string::npos) << result.out;
    // The fendix id can be sought in the whole output because it is not pinned, while the tavron
    // id is still printed in the pinned list.
    EXPECT_EQ(result.out.find(kFendixId), std::string::npos) << result.out;
    // Pinning does not depend on loading.
    EXPECT_NE(result.out.find("force-pinned:         kdhbopamfigenclphjaoeomlbcnkfhdi"),
              std::string::npos)
        << result.out;
  }
}

// The stored start-up choice, the local-state restart flag and the restore switch decide whether
// the welcome page opens.
TEST_F(BrowserShellTest, StartPageFollowsStoredChoice) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  // A null column writes no file, so the shell starts without that stored value. In these rows a
  // restore_on_startup of 1 or 6 restores the session, while 5 opens the welcome page.
  struct Case {
    const char* name;
    const char* preferences;
    const char* local_state;
    std::vector<std::string> args;
    bool welcome;
  } cases[] = {
      {"nothing stored", nullptr, nullptr, {}, true},
      {"new tab page", R"({"session":{"restore_on_startup":5}})", nullptr, {}, true},
      {"last session", R"({"session":{"restore_on_startup":1}})", nullptr, {}, false},
      {"last session and urls", R"({"session":{"restore_on_startup":6}})", nullptr, {}, false},
      {"restarted", nullptr, R"({"was":{"restarted":true}})", {}, false},
      {"restore switch", nullptr, nullptr, {"--restore-last-session"}, false},
  };
  for (const Case& c : cases) {
    const std::filesystem::path data = root_ / "data" / c.name;
    std::filesystem::create_directories(data / "Default");
    if (c.preferences) {
      ASSERT_TRUE(base::WriteFile(data / "Default/Preferences", c.preferences));
    }
    if (c.local_state) {
      ASSERT_TRUE(base::WriteFile(data / "Local State", c.local_state));
    }
    std::vector<std::string> args = c.args;
    args.push_back("--user-data-dir=" + data.string());
    RunResult result = RunBrowser(args);
    ASSERT_EQ(result.status, 0) << c.name << result.err;
    // The two texts exclude each other: either the welcome page heads the tab list, or the line
    // says that there are no tabs.
    const std::string tabs = c.welcome ? std::string("  start-up tabs:\n    ") + kWelcome + "\n"
                                       : "  start-up tabs: none (the last session is restored)\n";
    EXPECT_NE(result.out.find(tabs), std::string::npos) << c.name << "\n" << result.out;
  }
}

// Without an identifier the default one is used; "CrProductDirName" names the user data folder.
TEST_F(BrowserShellTest, BundleValuesShapeIdentityAndFolders) {
  LayOutApp({{"CrProductDirName", std::string("Velmora Beta")}});
  RunResult result = RunBrowser();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("bundle identifier:    com.Velmora.Velmora\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(base::ReadFileToString(UserDataDir("Velmora Beta") /
                                   "NativeMessagingHosts/com.velmora.wireguard.json"),
            std::string(kManifest));
  // The given folder name replaces the default one; nothing may appear under the default name as
  // well.
  EXPECT_FALSE(std::filesystem::exists(UserDataDir()));
}

// When the initial profile cannot be created start-up ends before the first-run step and the
// manifest.
TEST_F(BrowserShellTest, ProfileErrorWritesNoManifest) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  std::filesystem::create_directories(UserDataDir());
  // A plain file where the profile folder belongs makes creating it fail, even for root, whom
  // permissions would not stop.
  ASSERT_TRUE(base::WriteFile(UserDataDir() / "Default", "not a folder"));
  RunResult result = RunBrowser();
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("cannot create the profile"), std::string::npos) << result.err;
  // The user data folder existed before the start, so the check is on what the later steps would
  // have added to it.
  EXPECT_FALSE(std::filesystem::exists(UserDataDir() / "NativeMessagingHosts"));
  EXPECT_FALSE(std::filesystem::exists(UserDataDir() / "First Run"));
}

// A helper app (background-only) inside the framework takes the outer app's identifier.
TEST_F(BrowserShellTest, HelperAppTakesOuterIdentity) {
  // These outer values are the ones expected in the output; the helper's own identifier must not
  // appear in their place.
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")},
             {"CrProductDirName", std::string("Velmora Helper Test")}});
  const std::filesystem::path helper =
      root_ /
      "Velmora.app/Contents/Frameworks/Velmora Framework.framework/Versions/129.0.6668.1/"
      "Helpers/Velmora Helper.app/Contents";
  std::filesystem::create_directories(helper / "MacOS");
  // LSUIElement marks the helper as a background app, and its different identifier makes a mix-up
  // visible.
  ASSERT_TRUE(mac::WriteInfoPlist(
      helper / "Info.plist",
      {{"CFBundleIdentifier", std::string("com.example.helper")}, {"LSUIElement", true}},
      mac::PlistFormat::kBinary));
  std::filesystem::copy_file(VELMORA_SHELL_PATH, helper / "MacOS/Velmora Helper");
  RunResult result = Run(helper / "MacOS/Velmora Helper", {});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("bundle identifier:    com.example.VelmoraTest\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(UserDataDir("Velmora Helper Test").string()), std::string::npos)
      << result.out;
}

// --open=ADDRESS reports what typing the address and pressing Enter does.
TEST_F(BrowserShellTest, OpenAddress) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  // Status 2 goes with text that is not accepted as an address, and then the head is the entire
  // output. A successful case checks just the first lines, as a page body can follow them.
  struct Case {
    const char* typed;
    int status;
    const char* head;  // the first lines of the output
  } cases[] = {
      {"VELMORA://settings", 0,
       "navigates to: chrome://settings/\nlocation bar: velmora://settings\n"},
      {"Velmora://settings/privacy?x=chrome://y", 0,
       "navigates to: chrome://settings/privacy?x=chrome://y\n"
       "location bar: velmora://settings/privacy?x=chrome://y\n"},
      {"velmora://sync", 0,
       "navigates to: chrome://sync-internals/\nlocation bar: velmora://sync-internals\n"},
      {"velmora://quit", 0,
       "navigates to: chrome://quit/\nlocation bar: velmora://quit\nkill page: yes\n"},
      {"chrome://inducebrowsercrashforrealz", 0,
       "navigates to: chrome://inducebrowsercrashforrealz/\n"
       "location bar: velmora://inducebrowsercrashforrealz\nkill page: yes\n"},
      {"https://chromestatus.com/", 0,
       "navigates to: https://chromestatus.com/\nlocation bar: https://chromestatus.com\n"},
      {"velmora://about", 0,
       "navigates to: chrome://chrome-urls/\nlocation bar: velmora://chrome-urls\npage:\n"
       "<!DOCTYPE HTML>\n"},
      {"velmora://terms", 0,
       "navigates to: chrome://terms/\nlocation bar: velmora://terms\npage:\n"},
      {"settings", 2, "not an address\n"},
      {"search for velmora", 2, "not an address\n"},
      {"velmora:", 2, "not an address\n"},
      {"mailto:someone@example.com", 2, "not an address\n"},
      {"", 2, "not an address\n"},
  };
  for (const Case& c : cases) {
    RunResult result = RunBrowser({std::string("--open=") + c.typed});
    EXPECT_EQ(result.status, c.status) << c.typed << "\n" << result.err;
    // Cuts the output to the length of the head; output that is shorter fails the comparison.
    EXPECT_EQ(result.out.substr(0, std::string(c.head).size()), c.head) << c.typed;
    if (c.status != 0) {
      EXPECT_EQ(result.out, c.head) << c.typed;
    }
  }

  // The page text follows its line whole; the shell reports a kill page and keeps running.
  RunResult urls = RunBrowser({"--open=velmora://about"});
  ASSERT_EQ(urls.status, 0) << urls.err;
  EXPECT_NE(urls.out.find("\n<title>Velmora URLs</title>\n"), std::string::npos) << urls.out;
  // The link carries the chrome address and shows the velmora one, while quit is listed below
  // without a link.
  EXPECT_NE(urls.out.find("\n<li><a href='chrome://settings/'>Velmora://settings</a></li>\n"),
            std::string::npos)
      << urls.out;
  EXPECT_NE(urls.out.find("\n<li>Velmora://quit/</li>\n"), std::string::npos) << urls.out;
  // Listing the kill pages must not count as opening one.
  EXPECT_EQ(urls.out.find("kill page"), std::string::npos) << urls.out;
  EXPECT_TRUE(urls.out.ends_with("</html>\n")) << urls.out;
  RunResult credits = RunBrowser({"--open=velmora://credits"});
  EXPECT_NE(credits.out.find("<a href='chrome://terms/'>chrome://terms</a>"), std::string::npos)
      << credits.out;
}

// The WebUI pages whose data sources the product fills: the resource that answers and the number
// of load-time strings.
TEST_F(BrowserShellTest, OpenWebUIPage) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  // The query after main.js does not affect which resource answers. For missing.js no resource is
  // reported, yet the string count is printed, and for history nothing follows the location bar.
  const struct {
    const char* typed;
    const char* tail;  // the output after the location-bar line
  } cases[] = {
      {"chrome://new-tab-page/", "served: new_tab_page.html (resource 20859)\nstrings: 0\n"},
      {"chrome://new-tab-page/index.html", "served: index.html (resource 20868)\nstrings: 0\n"},
      {"velmora://new-tab-page/icons/rarazo.png",
       "served: icons/rarazo.png (resource 20851)\nstrings: 0\n"},
      {"velmora://new-tab-page/main.js?v=1", "served: main.js (resource 20866)\nstrings: 0\n"},
      {"chrome://new-tab-page/missing.js", "strings: 0\n"},
      {"velmora://settings", "strings: 49\n"},
      {"velmora://password-manager", "strings: 10\n"},
      {"velmora://extensions", "strings: 2\n"},
      {"velmora://downloads", "strings: 1\n"},
      {"velmora://access-code-cast", "strings: 1\n"},
      {"velmora://history", ""},
  };
  for (const auto& c : cases) {
    RunResult result = RunBrowser({std::string("--open=") + c.typed});
    ASSERT_EQ(result.status, 0) << c.typed << "\n" << result.err;
    // The text after the location-bar line is compared whole, so an extra line fails the case.
    // `tail` is the index just past that line's end.
    const size_t location = result.out.find("location bar: ");
    ASSERT_NE(location, std::string::npos) << result.out;
    const size_t tail = result.out.find('\n', location) + 1;
    EXPECT_EQ(result.out.substr(tail), c.tail) << c.typed;
  }
}

}  // namespace

// The first run opens the initial preferences' tabs; later runs do not read the file.
TEST_F(BrowserShellTest, InitialPreferencesGiveTheFirstRunTabs) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  const std::filesystem::path file = UserDataDir() / "Velmora Initial Preferences";
  std::filesystem::create_directories(UserDataDir());
  ASSERT_TRUE(base::WriteFile(
      file, R"({"first_run_tabs": ["http://new_tab_page/", "https://example.org/"]})"));

  RunResult first = RunBrowser();
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.out.find("  initial preferences: " + file.string() + "\n"), std::string::npos)
      << first.out;
  // "  privacy" starts the next line of the report; matching up to it proves that the tab list
  // ends here.
  EXPECT_NE(first.out.find(std::string("  start-up tabs:\n    ") + kWelcome +
                           "\n    https://example.org/\n  privacy"),
            std::string::npos)
      << first.out;

  // Not valid any more, and not read: no error, and the start page opens.
  ASSERT_TRUE(base::WriteFile(file, "{not json"));
  // If the file were read now, stderr would carry a complaint about its JSON, as the next test
  // shows for a first run.
  RunResult second = RunBrowser();
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_NE(second.out.find("  initial preferences: none\n"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find(std::string("  start-up tabs:\n    ") + kWelcome + "\n  privacy"),
            std::string::npos)
      << second.out;
}

// What a first run makes of each kind of file in the default user data directory.
TEST_F(BrowserShellTest, InitialPreferencesFiles) {
  LayOutApp({{"CFBundleIdentifier", std::string("com.example.VelmoraTest")}});
  const std::string initial = (UserDataDir() / "Velmora Initial Preferences").string();
  const std::string master = (UserDataDir() / "Velmora Master Preferences").string();
  // Matches from the heading to the start of the line after the list, so the welcome page must be
  // the only tab.
  const std::string welcome_only = std::string("  start-up tabs:\n    ") + kWelcome + "\n  privacy";
  // Null contents write no file. `report` is the path the shell names, or "none"; `tabs` is a
  // piece of the output and `error` the whole of stderr. A JSON object without a tab list is still
  // reported as found, and the welcome page opens. List entries that are no string or no valid URL
  // are skipped, so one of four is left. When both files exist, the initial one wins.
  struct Case {
    const char* name;
    const char* initial_content;
    const char* master_content;
    std::vector<std::string> args;
    std::string report;
    std::string tabs;
    std::string error;
  } cases[] = {
      {"none", nullptr, nullptr, {}, "none", welcome_only, ""},
      {"not JSON", "{\"first_run_tabs\": [", nullptr, {}, "none", welcome_only,
       "Velmora: ignoring the initial preferences " + initial + ": not valid JSON\n"},
      {"not an object", "[\"https://example.org/\"]", nullptr, {}, "none", welcome_only,
       "Velmora: ignoring the initial preferences " + initial + ": not a JSON object\n"},
      {"no tab list", R"({"first_run_tabs": "https://example.org/"})", nullptr, {}, initial,
       welcome_only, ""},
      {"strings with valid URLs only",
       R"({"first_run_tabs": [7, "no url", "https://a.example/x", {"url": "https://b.example/"}]})",
       nullptr, {}, initial, "  start-up tabs:\n    https://a.example/x\n  privacy", ""},
      {"master only", nullptr, R"({"first_run_tabs": ["https://m.example/"]})", {}, master,
       "  start-up tabs:\n    https://m.example/\n  privacy", ""},
      {"initial before master", R"({"first_run_tabs": ["https://i.example/"]})",
       R"({"first_run_tabs": ["https://m.example/"]})", {}, initial,
       "  start-up tabs:\n    https://i.example/\n  privacy", ""},
      // The default directory's file counts even for a session in another directory.
      {"other user data directory", R"({"first_run_tabs": ["https://i.example/"]})", nullptr,
       {"--user-data-dir=" + (root_ / "other").string()}, initial,
       "  start-up tabs:\n    https://i.example/\n  privacy", ""},
  };
  for (const Case& c : cases) {
    // Both user data directories are cleared before a case, since a marker left by an earlier
    // start would make this one a later run that does not read the file.
    std::filesystem::remove_all(UserDataDir());
    std::filesystem::remove_all(root_ / "other");
    std::filesystem::create_directories(UserDataDir());
    if (c.initial_content) {
      ASSERT_TRUE(base::WriteFile(initial, c.initial_content));
    }
    if (c.master_content) {
      ASSERT_TRUE(base::WriteFile(master, c.master_content));
    }
    RunResult result = RunBrowser(c.args);
    ASSERT_EQ(result.status, 0) << c.name << result.err;
    EXPECT_NE(result.out.find("started: first run"), std::string::npos) << c.name;
    EXPECT_NE(result.out.find("  initial preferences: " + c.report + "\n"), std::string::npos)
        << c.name << "\n" << result.out;
    EXPECT_NE(result.out.find(c.tabs), std::string::npos) << c.name << "\n" << result.out;
    // Compared whole, so a case without an expected error must print nothing to stderr.
    EXPECT_EQ(result.err, c.error) << c.name;
  }
}
