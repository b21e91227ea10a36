/*
 * Checks request handling with real files in a scratch folder, a fake shell that answers from a
 * callback and a FIFO read by the test itself. The fixture points one HostContext at all of these.
 * A test prepares files and the shell's answer, sends a message, then compares the reply with the
 * files left behind, the commands asked for, the codes sent to the monitor and the diagnostics.
 * Refusals are mostly tested with a shell that would report success, so a false reply can only
 * come from the check under test.
 */
#include "tunnel_host/request_handler.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gtest/gtest.h"
#include "tunnel_host/command_texts.h"
#include "tunnel_host/monitor.h"
#include "tunnel_host/test_util.h"

namespace tunnel_host {
namespace {

using nlohmann::json;

// Replies are compared as text, so key order and the lack of spaces count here. The negative
// sessionId must stay a bare number.
constexpr char kStatusText[] =
    R"({"address":"198.51.100.7","interface":"wg98","nodeAddress":"node-3","sessionId":-12})";

// A complete set that a connect accepts. Tests change or erase one member of a copy, so a refusal
// can be traced to that member.
json Params() {
  return {{"wgPrivateKey", kTestPrivateKey}, {"ipV4", "10.8.0.2"},   {"ipV6", "fd00:8::2"},
          {"hostPublicKey", kTestPublicKey}, {"host", "10.200.1.2"}, {"port", 51820},
          {"address", "198.51.100.7"},       {"sessionId", -12},     {"nodeAddress", "node-3"}};
}

std::string ConnectRequest(const json& params) {
  return json{{"type", "connect"}, {"params", params}}.dump();
}

// Gives each test its own folder, so no path outside it is written and nothing carries over
// between tests. The context holds pointers to members of the fixture, so a copy of it still uses
// the same shell, probe and diagnostics.
class RequestHandlerTest : public testing::Test {
 protected:
  RequestHandlerTest() {
    context_.paths.config = dir_.Path("wg98.conf");
    context_.paths.status = dir_.Path("WG_status.json");
    context_.paths.fifo = dir_.Path("WG_fifo");
    context_.paths.helpers = dir_.Path("Helpers");
    context_.shell = &shell_;
    // port_ is read at the time of the call, so a test can set it to nullopt later to make the
    // probe fail.
    context_.probe_port = [this]() -> std::optional<int> {
      ++probes_;
      return port_;
    };
    context_.diagnostics = &diagnostics_;
  }
  ~RequestHandlerTest() override {
    if (fifo_fd_ >= 0) {
      close(fifo_fd_);
    }
  }

  // Drops the exit status; tests that need it call HandleRequest themselves.
  std::optional<std::string> Handle(const std::string& message) {
    return HandleRequest(message, context_).reply;
  }

  // Stands in for a running monitor: a reader on the FIFO that collects the codes.
  void ListenOnFifo() {
    ASSERT_EQ(mkfifo(context_.paths.fifo.c_str(), 0700), 0);
    // Without O_NONBLOCK this open would wait for a writer, and the reads in Signals would hang
    // once the FIFO is empty.
    fifo_fd_ = open(context_.paths.fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo_fd_, 0);
  }
  // Takes the codes out of the FIFO, so each call returns only those sent since the last one. In
  // these tests 1 means start watching, 2 quit and 3 stop watching.
  std::vector<int32_t> Signals() {
    std::vector<int32_t> codes;
    int32_t code;
    // An empty FIFO gives 0 when no writer has it open and -1 when one does; both end the loop.
    while (read(fifo_fd_, &code, sizeof(code)) == sizeof(code)) {
      codes.push_back(code);
    }
    return codes;
  }

  // Only the exact command gets the output. Any other one gets an empty string, which the handler
  // takes as failure, so a wrong command text shows up as a false reply. Both values are captured
  // by copy because the callback outlives this call.
  void AnswerCommand(const std::string& command, std::optional<std::string> output) {
    shell_.set_answer([command, output](const std::string& asked) -> std::optional<std::string> {
      return asked == command ? output : std::string();
    });
  }
  // Disconnect refuses a configuration that others can write, so the mode is set here whatever the
  // umask is.
  void WritePrivateConfig() {
    WriteFile(context_.paths.config, "[Interface]\n");
    chmod(context_.paths.config.c_str(), 0600);
  }

  ScratchDir dir_;
  FakeShell shell_;
  HostContext context_;
  std::ostringstream diagnostics_;
  std::optional<int> port_ = 40123;
  int probes_ = 0;
  int fifo_fd_ = -1;
};

// Each row pairs a raw message with its full reply. The rows with backslashes show that these are
// removed before parsing: a\tb becomes the valid but unknown name atb, while status\" ends its
// string too early. Comments and trailing text are errors, but trailing white space is not.
TEST_F(RequestHandlerTest, RequestsAndReplies) {
  struct Case {
    std::string message;
    std::string reply;
  } cases[] = {
      {"", R"({"error":"json exception"})"},
      {" \n", R"({"error":"json exception"})"},
      {"{\"type\":\"status\"}  \n\t\r", R"({"result":false})"},
      {R"({"type":"status"} x)", R"({"error":"json exception"})"},
      {R"({"type":"status"}{})", R"({"error":"json exception"})"},
      {R"({"type":"status"} // note)", R"({"error":"json exception"})"},
      {R"(/* note */ {"type":"status"})", R"({"error":"json exception"})"},
      {"[1]", R"({"error":"invalid json"})"},
      {"5", R"({"error":"invalid json"})"},
      {R"("type")", R"({"error":"invalid json"})"},
      {R"({"Type":"status"})", R"({"error":"invalid json"})"},
      {R"({"type":5})", R"({"error":"json exception"})"},
      {R"({"type":null})", R"({"error":"json exception"})"},
      {R"({"type":"Status"})", R"({"error":"invalid type"})"},
      {R"({"type":"status "})", R"({"error":"invalid type"})"},
      {R"({"type":"st\atus"})", R"({"result":false})"},
      {R"({"type":"status\""})", R"({"error":"json exception"})"},
      {R"({"type":"a\tb"})", R"({"error":"invalid type"})"},
      {"{\"type\":\"a\tb\"}", R"({"error":"json exception"})"},  // raw control character
      {"{\"type\":\"\xff\"}", R"({"error":"json exception"})"},  // not UTF-8
      {R"({"type":"connect"})", R"({"error":"invalid json, no 'params'"})"},
      {R"({"type":"connect","params":{}})", R"({"error":"json exception"})"},
      {R"({"type":"connect","params":5})", R"({"error":"json exception"})"},
      {R"({"type":"wgInstall"})", R"({"result":false})"},
      {R"({"type":"isWgInstalled"})", R"({"result":false})"},
  };
  // Two rows reach the status command, the one with trailing white space and st\atus. The shell
  // has no answer set, so both get a false result.
  for (const Case& c : cases) {
    EXPECT_EQ(Handle(c.message), c.reply) << c.message;
  }
  // Only the status requests ran anything: the tunnel process test. The two connects with
  // "params" ran the probe before reading them.
  EXPECT_EQ(shell_.commands(), std::vector<std::string>(2, kTunnelProcessTest));
  EXPECT_EQ(probes_, 2);
  // Both connects with "params" failed while their members were read, which comes before the first
  // write.
  EXPECT_FALSE(EntryExists(context_.paths.config));
}

TEST_F(RequestHandlerTest, PathIsSetOnceTheRequestNamesAType) {
  // A value the handler would never set, so the next check can tell whether it was replaced.
  setenv("PATH", "/nowhere", 1);
  Handle(R"({"Type":"status"})");
  EXPECT_STREQ(getenv("PATH"), "/nowhere");
  // The type matches no command, yet PATH changes, because it is set before the name is looked at.
  Handle(R"({"type":"unknown"})");
  EXPECT_STREQ(getenv("PATH"),
               "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers:"
               "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin");
}

// The plain success path: configuration, privileged run, status file, then one code to the
// monitor.
TEST_F(RequestHandlerTest, ConnectWritesTheFilesAndTellsTheMonitor) {
  ListenOnFifo();
  AnswerCommand(ConnectCommand(context_.paths.config), "[#] ip link add wg98\n");
  std::optional<std::string> reply = Handle(ConnectRequest(Params()));
  EXPECT_EQ(reply, std::string(R"({"result":true,"response":)") + kStatusText + "}");
  // Exactly one command ran: a connect does not ask afterwards whether the tunnel process exists.
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{ConnectCommand(context_.paths.config)});
  EXPECT_EQ(ReadFile(context_.paths.config), kTestConfigText);
  struct stat st;
  ASSERT_EQ(stat(context_.paths.config.c_str(), &st), 0);
  // The file contains the private key, so neither group nor others may have any access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(context_.paths.status), kStatusText);  // no line feed
  EXPECT_EQ(Signals(), std::vector<int32_t>{1});
  // A success must leave standard error empty.
  EXPECT_EQ(diagnostics_.str(), "");
}

TEST_F(RequestHandlerTest, ConnectOverAnOpenConfigurationMakesItPrivate) {
  WriteFile(context_.paths.config, "old and longer than the new file would ever be\n");
  // Connect accepts an old file with open permissions because it replaces it, while disconnect
  // would refuse to use it.
  chmod(context_.paths.config.c_str(), 0666);
  AnswerCommand(ConnectCommand(context_.paths.config), "up\n");
  json params = Params();
  // A fractional port is cut, not rounded: 443.9 has to appear as 443 in the Endpoint line.
  params["port"] = 443.9;
  EXPECT_EQ(Handle(ConnectRequest(params)),
            std::string(R"({"result":true,"response":)") + kStatusText + "}");
  std::string config = *ReadFile(context_.paths.config);
  // The first 12 characters are the 11 of [Interface] and its line feed, so nothing of the old
  // text is left at the start.
  EXPECT_EQ(config.substr(0, 12), "[Interface]\n");
  EXPECT_NE(config.find("\nEndpoint = 10.200.1.2:443\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(context_.paths.config.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Covers both forms of a failed run, empty output and no output at all, which the handler must
// treat alike.
TEST_F(RequestHandlerTest, CancelledConnectLeavesAnEarlierStatusAlone) {
  ListenOnFifo();
  WriteFile(context_.paths.status, "earlier");
  for (std::optional<std::string> output :
       {std::optional<std::string>(""), std::optional<std::string>()}) {
    AnswerCommand(ConnectCommand(context_.paths.config), output);
    EXPECT_EQ(Handle(ConnectRequest(Params())), R"({"result":false})");
    EXPECT_EQ(ReadFile(context_.paths.status), "earlier");
    // The configuration is written before the prompt, so it exists even though the connect was
    // cancelled.
    EXPECT_TRUE(EntryExists(context_.paths.config));
  }
  // The monitor is told to watch only after a successful run, so neither pass may send a code.
  EXPECT_EQ(Signals(), std::vector<int32_t>{});
}

// A line feed inside a value would start a new line in the configuration, and wg-quick runs PostUp
// lines as root. Each such value has to be refused before the file is touched.
TEST_F(RequestHandlerTest, HostileConnectWritesNothingAndRunsNothing) {
  WriteFile(context_.paths.config, "before");
  const std::pair<const char*, json> hostile[] = {
      {"wgPrivateKey", std::string(kTestPrivateKey) + "\nPostUp = touch /tmp/owned"},
      {"hostPublicKey", std::string(kTestPublicKey) + "\n[Interface]\nPostUp = id"},
      {"ipV4", "10.8.0.2/0\nPostUp = id"},
      {"ipV6", "fd00::2\nTable = off"},
      {"host", "h:1\nPostUp = id #"},
      {"port", 70000},
  };
  // One bad member at a time over otherwise valid parameters, so each check must catch its own
  // case. The port 70000 is above 65535, the highest there is.
  for (const auto& [member, value] : hostile) {
    json params = Params();
    params[member] = value;
    // The stream collects across requests, so it is emptied to compare the reason of this pass
    // alone.
    diagnostics_.str("");
    EXPECT_EQ(Handle(ConnectRequest(params)), R"({"result":false})") << member;
    EXPECT_EQ(diagnostics_.str(),
              "tunnel_host: refusing the connect: a parameter is no valid key, address, host or "
              "port\n")
        << member;
  }
  json params = Params();
  // A missing member counts as a wrong type, not as an invalid value, so the reply is the JSON
  // error instead of false.
  params.erase("nodeAddress");  // read only after the privileged run in the old order
  EXPECT_EQ(Handle(ConnectRequest(params)), R"({"error":"json exception"})");
  // These checks cover all the requests above, the six hostile ones and the incomplete one.
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(context_.paths.config), "before");
  EXPECT_FALSE(EntryExists(context_.paths.status));
}

TEST_F(RequestHandlerTest, UnwritableConfigurationIsNotRun) {
  // An old configuration of this user stays where the new one could not be written; running it
  // would bring up the wrong tunnel and report the new session as connected.
  ListenOnFifo();
  // The parent folder does not exist, so the new file cannot be created.
  context_.paths.config = dir_.Path("missing-folder/wg98.conf");
  // Every command would succeed, so only the check of the write result can stop this connect.
  shell_.set_answer([](const std::string&) { return std::string("up\n"); });
  EXPECT_EQ(Handle(ConnectRequest(Params())), R"({"result":false})");
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
  EXPECT_FALSE(EntryExists(context_.paths.status));
  EXPECT_EQ(Signals(), std::vector<int32_t>{});
  std::string reason = diagnostics_.str();
  // A position of 0 means the line starts with this text; what follows it may vary with the system
  // error.
  EXPECT_EQ(reason.find("tunnel_host: cannot create a file beside " + context_.paths.config), 0u)
      << reason;
  // One line feed means one reason: the handler returned at the failed write and did not go on to
  // a second complaint.
  EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1);
}

// A failed probe is the one case where HandleRequest itself gives no reply, only the exit status
// 255.
TEST_F(RequestHandlerTest, FailedProbeEndsWithoutAReplyAndWritesNothing) {
  WriteFile(context_.paths.config, "before");
  port_ = std::nullopt;
  // With a working probe this port would be answered with false, so it shows that the probe comes
  // first.
  json bad_port = Params();
  bad_port["port"] = 70000;
  // The probe runs before "params" is read, so what it holds does not matter.
  for (const json& params : {Params(), json::object(), json(5), bad_port}) {
    Outcome outcome = HandleRequest(ConnectRequest(params), context_);
    EXPECT_EQ(outcome.reply, std::nullopt) << params;
    EXPECT_EQ(outcome.exit_status, 255) << params;
  }
  EXPECT_EQ(ReadFile(context_.paths.config), "before");
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
}

// Plants a link at one of the two paths at a time. Following it would overwrite a file elsewhere,
// so the connect has to stop before the privileged run.
TEST_F(RequestHandlerTest, ConnectRefusesPlantedLinks) {
  std::string target = dir_.Path("target");
  WriteFile(target, "precious");
  shell_.set_answer([](const std::string&) { return std::string("up\n"); });
  for (const char* planted : {"wg98.conf", "WG_status.json"}) {
    // A new folder for each pass, so that counting its entries shows whether anything besides the
    // link was created.
    ScratchDir other;
    // Only the paths differ in the copy; the shell and the diagnostics are still those of the
    // fixture.
    HostContext context = context_;
    context.paths.config = other.Path("wg98.conf");
    context.paths.status = other.Path("WG_status.json");
    ASSERT_EQ(symlink(target.c_str(), other.Path(planted).c_str()), 0);
    diagnostics_.str("");
    EXPECT_EQ(HandleRequest(ConnectRequest(Params()), context).reply, R"({"result":false})");
    std::string reason = diagnostics_.str();
    // Both refusals begin alike but come from different steps: the link at the status path is
    // found before anything is written, the one at the configuration path by the write itself.
    EXPECT_EQ(reason.find("tunnel_host: refusing " + other.Path(planted)), 0u) << reason;
    EXPECT_EQ(std::count(reason.begin(), reason.end(), '\n'), 1);
    // Nothing was written: the planted link is the only entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
  EXPECT_EQ(ReadFile(target), "precious");
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
}

// The tunnel is up once the privileged run printed something: a status file that cannot be
// written then is reported on standard error only, and the monitor is still told to watch.
TEST_F(RequestHandlerTest, TunnelUpWithoutAStatusFileStillAnswersSuccess) {
  std::string target = dir_.Path("target");
  WriteFile(target, "precious");
  struct Case {
    const char* name;
    std::string status_path;
    // When true, the link appears while the command runs, after the status path was checked and
    // before it is written.
    bool plant_link_during_prompt;
    std::string reason;
  } cases[] = {
      {"link planted during the prompt", dir_.Path("WG_status.json"), true,
       "tunnel_host: refusing " + dir_.Path("WG_status.json")},
      {"folder gone", dir_.Path("gone/WG_status.json"), false,
       "tunnel_host: cannot create a file beside " + dir_.Path("gone/WG_status.json")},
  };
  ListenOnFifo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.paths.status = c.status_path;
    std::string connect = ConnectCommand(context_.paths.config);
    // Set again in each pass because it refers to the case and the command text of that pass.
    shell_.set_answer([&](const std::string& command) -> std::optional<std::string> {
      if (c.plant_link_during_prompt) {
        EXPECT_EQ(symlink(target.c_str(), c.status_path.c_str()), 0);
      }
      return command == connect ? "up\n" : "";
    });
    diagnostics_.str("");
    EXPECT_EQ(Handle(ConnectRequest(Params())),
              std::string(R"({"result":true,"response":)") + kStatusText + "}");
    EXPECT_EQ(diagnostics_.str().find(c.reason), 0u) << diagnostics_.str();
    // Reading empties the FIFO, so each pass must have sent its own single code.
    EXPECT_EQ(Signals(), std::vector<int32_t>{kStartWatching});
    // Removes the planted link, not the file it points to; in the second case there is nothing to
    // remove.
    unlink(c.status_path.c_str());
  }
  EXPECT_EQ(ReadFile(target), "precious");
}

TEST_F(RequestHandlerTest, ConnectRefusesFilesOfAnotherUser) {
  // Only root may give a file away, so other users skip this test.
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to give a file to another user";
  }
  WriteFile(context_.paths.status, "theirs");
  ASSERT_EQ(chown(context_.paths.status.c_str(), 65534, 65534), 0);
  // The shell would report success, so the false reply has to come from the owner check on the
  // status file.
  shell_.set_answer([](const std::string&) { return std::string("up\n"); });
  EXPECT_EQ(Handle(ConnectRequest(Params())), R"({"result":false})");
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(context_.paths.status), "theirs");
}

// The process test decides between true and false; the status file only adds details. With no
// process the file is ignored even if it is full, and with one, a missing or empty file still
// gives a plain true.
TEST_F(RequestHandlerTest, Status) {
  struct Case {
    std::string tunnel_output;
    std::optional<std::string> status_file;
    std::string reply;
  } cases[] = {
      {"", kStatusText, R"({"result":false})"},
      {"  77 ?  00:00:01 wireguard-go\n", std::nullopt, R"({"result":true})"},
      {"  77 ?  00:00:01 wireguard-go\n", "", R"({"result":true})"},
      {"  77 ?  00:00:01 wireguard-go\n", kStatusText,
       std::string(R"({"result":true, "response":)") + kStatusText + "}"},
      {"x", "first line\nsecond line\n", R"({"result":true, "response":first line})"},
  };
  for (const Case& c : cases) {
    // Clears the file of the previous row, so a row without status_file really has none.
    unlink(context_.paths.status.c_str());
    if (c.status_file) {
      WriteFile(context_.paths.status, *c.status_file);
    }
    AnswerCommand(kTunnelProcessTest, c.tunnel_output);
    EXPECT_EQ(Handle(R"({"type":"status"})"), c.reply) << c.tunnel_output;
    // For a row without a file both sides are nullopt, which also shows that a status request
    // creates none.
    EXPECT_EQ(ReadFile(context_.paths.status), c.status_file);  // left alone
  }
}

// The link leads to a readable file, but its text must not get into the reply.
TEST_F(RequestHandlerTest, StatusTreatsARefusedStatusFileAsAbsent) {
  WriteFile(dir_.Path("elsewhere"), "planted");
  ASSERT_EQ(symlink(dir_.Path("elsewhere").c_str(), context_.paths.status.c_str()), 0);
  AnswerCommand(kTunnelProcessTest, "wireguard-go\n");
  EXPECT_EQ(Handle(R"({"type":"status"})"), R"({"result":true})");
}

// A shell that could not be started gives false even though a full status file is present.
TEST_F(RequestHandlerTest, StatusWithoutAShellIsFalse) {
  shell_.set_answer([](const std::string&) { return std::nullopt; });
  WriteFile(context_.paths.status, kStatusText);
  EXPECT_EQ(Handle(R"({"type":"status"})"), R"({"result":false})");
}

TEST_F(RequestHandlerTest, DisconnectStopsThenQuitsTheMonitor) {
  ListenOnFifo();
  // Without a private configuration the command would not run at all.
  WritePrivateConfig();
  WriteFile(context_.paths.status, kStatusText);
  AnswerCommand(DisconnectCommand(context_.paths.config), "worked\n");
  EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":true})");
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{DisconnectCommand(context_.paths.config)});
  // Stop goes out before the command and quit after it, so the order matters here.
  EXPECT_EQ(Signals(), (std::vector<int32_t>{3, 2}));
  EXPECT_FALSE(EntryExists(context_.paths.status));
  // The configuration stays, and the second disconnect below needs it to pass the same check
  // again.
  EXPECT_TRUE(EntryExists(context_.paths.config));
  // Again, with no status file left: still a success.
  EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":true})");
}

// A failed disconnect must leave things as they were: the monitor watches again and the status
// file is kept for later status requests.
TEST_F(RequestHandlerTest, CancelledDisconnectTellsTheMonitorToWatchAgain) {
  ListenOnFifo();
  WritePrivateConfig();
  WriteFile(context_.paths.status, kStatusText);
  for (std::optional<std::string> output :
       {std::optional<std::string>(""), std::optional<std::string>()}) {
    AnswerCommand(DisconnectCommand(context_.paths.config), output);
    EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":false})");
    EXPECT_EQ(Signals(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(ReadFile(context_.paths.status), kStatusText);
  }
}

TEST_F(RequestHandlerTest, DisconnectNeedsAPrivateConfigurationOfThisUser) {
  ListenOnFifo();
  WriteFile(context_.paths.status, kStatusText);
  // The command would succeed if it were run, so each refusal below is due to the state of the
  // configuration file.
  AnswerCommand(DisconnectCommand(context_.paths.config), "worked\n");
  // Each refusal runs nothing and tells the monitor what a cancelled prompt would.
  auto expect_refused = [&](const char* what) {
    diagnostics_.str("");
    EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":false})") << what;
    EXPECT_EQ(Signals(), (std::vector<int32_t>{3, 1})) << what;
    EXPECT_EQ(diagnostics_.str(), "tunnel_host: not running wg-quick: " + context_.paths.config +
                                      " is not a private file of this user\n")
        << what;
  };
  expect_refused("missing");
  WriteFile(context_.paths.config, "[Interface]\n");
  chmod(context_.paths.config.c_str(), 0666);
  expect_refused("writable by others");
  // symlink fails if the name is taken, so the old file has to go first.
  unlink(context_.paths.config.c_str());
  WriteFile(dir_.Path("other.conf"), "PostDown = id\n");
  // The target is private and belongs to this user, so being a link is the only reason left to
  // refuse it.
  chmod(dir_.Path("other.conf").c_str(), 0600);
  ASSERT_EQ(symlink(dir_.Path("other.conf").c_str(), context_.paths.config.c_str()), 0);
  expect_refused("a link");
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(context_.paths.status), kStatusText);
}

// Signals are best effort: the disconnect succeeds with no FIFO, with one that nobody reads and
// with a regular file in its place. The FIFO case also shows that opening it for writing does not
// block.
TEST_F(RequestHandlerTest, SignalsToAFifoWithoutReaderOrOfAnotherKindAreDropped) {
  WritePrivateConfig();
  AnswerCommand(DisconnectCommand(context_.paths.config), "worked\n");
  EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":true})");  // no FIFO at all
  ASSERT_EQ(mkfifo(context_.paths.fifo.c_str(), 0700), 0);
  EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":true})");  // FIFO, no reader
  unlink(context_.paths.fifo.c_str());
  WriteFile(context_.paths.fifo, "");
  EXPECT_EQ(Handle(R"({"type":"disconnect"})"), R"({"result":true})");
  EXPECT_EQ(ReadFile(context_.paths.fifo), "");  // a regular file gets no code
}

TEST_F(RequestHandlerTest, InstallationChecks) {
  std::string helpers = context_.paths.helpers;
  mkdir(helpers.c_str(), 0755);
  // Rebuilds the folder for each list. A few names are markers: a trailing slash makes a folder,
  // bash@ a link to an existing program and bash@dangling a link to nothing.
  auto reply_for = [&](const std::vector<std::string>& present) {
    std::filesystem::remove_all(helpers);
    mkdir(helpers.c_str(), 0755);
    for (const std::string& name : present) {
      if (name == "wireguard-go/") {
        mkdir((helpers + "/wireguard-go").c_str(), 0755);
      } else if (name == "bash@") {
        symlink("/bin/sh", (helpers + "/bash").c_str());
      } else if (name == "bash@dangling") {
        symlink((helpers + "/none").c_str(), (helpers + "/bash").c_str());
      } else {
        WriteFile(helpers + "/" + name, "");
      }
    }
    // Both request types are sent for each list and must agree, so one result stands for the two.
    std::optional<std::string> install = Handle(R"({"type":"wgInstall"})");
    EXPECT_EQ(install, Handle(R"({"type":"isWgInstalled"})"));
    return install;
  };
  const char kTrue[] = R"({"result":true})";
  const char kFalse[] = R"({"result":false})";
  EXPECT_EQ(reply_for({"wg", "wg-quick", "wireguard-go", "bash"}), kTrue);
  EXPECT_EQ(reply_for({"wg", "wireguard-go", "bash"}), kFalse);
  EXPECT_EQ(reply_for({"wg", "wg-quick", "wireguard-go/", "bash"}), kTrue);
  EXPECT_EQ(reply_for({"wg", "wg-quick", "wireguard-go", "bash@"}), kTrue);
  // A link counts by what it leads to, so a dangling one is a missing tool.
  EXPECT_EQ(reply_for({"wg", "wg-quick", "wireguard-go", "bash@dangling"}), kFalse);
  EXPECT_EQ(reply_for({"wg-quick", "wireguard-go", "bash"}), kFalse);
  EXPECT_EQ(reply_for({}), kFalse);
  // The checks only look at files and never start a shell.
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
}

TEST_F(RequestHandlerTest, AnswerRequestReadsTheFrame) {
  auto answer = [&](const std::string& bytes) {
    // fmemopen takes a non-const pointer, but the stream is opened for reading only.
    FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    Outcome outcome = AnswerRequest(in, context_);
    fclose(in);
    return outcome;
  };
  // The length comes first, in four bytes with the lowest one in front: 0x0d is 13, the size of
  // {"type":"wg"}. The X after it lies outside the frame and is ignored. The size 4 is given
  // because the literal contains zero bytes.
  Outcome ok = answer(std::string("\x0d\x00\x00\x00", 4) + R"({"type":"wg"})" + "X");
  EXPECT_EQ(ok.reply, R"({"error":"invalid type"})");
  EXPECT_EQ(ok.exit_status, 0);

  // A long announced length is waited for, not answered early.
  Outcome long_length = answer(std::string("\x01\x00\x00\x04", 4) + R"({"type":"status"})");
  EXPECT_EQ(long_length.reply, std::nullopt);
  EXPECT_EQ(long_length.exit_status, 1);

  // Here 0x20 announces 32 bytes, and again 17 arrive.
  Outcome short_input = answer(std::string("\x20\x00\x00\x00", 4) + R"({"type":"status"})");
  EXPECT_EQ(short_input.reply, std::nullopt);
  EXPECT_EQ(short_input.exit_status, 1);
  // Both short inputs held a complete status request, yet neither was carried out.
  EXPECT_EQ(shell_.commands(), std::vector<std::string>{});
  EXPECT_EQ(diagnostics_.str(),
            "tunnel_host: input ended after 17 of 67108865 message bytes\n"
            "tunnel_host: input ended after 17 of 32 message bytes\n");
}

}  // namespace
}  // namespace tunnel_host
