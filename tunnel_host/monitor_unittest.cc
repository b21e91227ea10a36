#include "tunnel_host/monitor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/wait.h"
#include "tunnel_host/command_texts.h"
#include "tunnel_host/test_util.h"

namespace tunnel_host {
namespace {

using test_support::WaitUntil;

constexpr char kTunnelUp[] = "  41 ?        00:00:00 wireguard-go\n";

bool IsFifoWithMode(const std::string& path, mode_t mode) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) && (st.st_mode & 07777) == mode;
}

// The monitor's files in `dir`, with `shell` answering its commands.
MonitorOptions OptionsIn(const ScratchDir& dir, ShellRunner* shell) {
  MonitorOptions options;
  options.fifo_path = dir.Path("WG_fifo");
  options.status_path = dir.Path("WG_status.json");
  options.config_path = dir.Path("wg98.conf");
  options.shell = shell;
  return options;
}

// Drives the loop on a real FIFO. Each pause runs the next step of the script; the loop is ended
// by a kQuit the fixture sends once the script is done.
class MonitorLoopTest : public testing::Test {
 protected:
  MonitorLoopTest() {
    options_ = OptionsIn(dir_, &shell_);
    options_.diagnostics = &diagnostics_;
    options_.pause = [this] { Pause(); };
    EXPECT_EQ(mkfifo(options_.fifo_path.c_str(), 0700), 0);
    read_fd_ = open(options_.fifo_path.c_str(), O_RDONLY | O_NONBLOCK);
    WriteFile(options_.config_path, "[Interface]\n");
    chmod(options_.config_path.c_str(), 0600);
  }
  ~MonitorLoopTest() override { close(read_fd_); }

  void Send(std::vector<int32_t> codes) {
    int fd = open(options_.fifo_path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    for (int32_t code : codes) {
      ASSERT_EQ(write(fd, &code, sizeof(code)), 4);
    }
    close(fd);
  }

  // Runs the loop; `steps[i]` runs in the i-th pause. Returns the number of pauses taken.
  int Run(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    pauses_ = 0;
    RunMonitorLoop(read_fd_, options_);
    return pauses_;
  }

  void Pause() {
    if (pauses_ < static_cast<int>(steps_.size())) {
      steps_[pauses_]();
    } else if (pauses_ == static_cast<int>(steps_.size())) {
      Send({kQuit});
    } else {
      ADD_FAILURE() << "the loop went on after kQuit";
      Send({kQuit});
    }
    ++pauses_;
  }

  // How many tunnel process tests ran, i.e. in how many cycles the monitor was watching.
  int TunnelTests() const {
    return static_cast<int>(std::count(shell_.commands().begin(), shell_.commands().end(),
                                       std::string(kTunnelProcessTest)));
  }
  int Reconnects() const {
    return static_cast<int>(std::count(shell_.commands().begin(), shell_.commands().end(),
                                       ReconnectCommand(options_.config_path)));
  }

  // Answers the tunnel test with `tunnel` and the reconnect with `reconnect`.
  void Answer(std::optional<std::string> tunnel, std::optional<std::string> reconnect) {
    std::string reconnect_command = ReconnectCommand(options_.config_path);
    shell_.set_answer([=](const std::string& command) -> std::optional<std::string> {
      if (command == kTunnelProcessTest) {
        return tunnel;
      }
      return command == reconnect_command ? reconnect : std::string();
    });
  }

  ScratchDir dir_;
  FakeShell shell_;
  std::ostringstream diagnostics_;
  MonitorOptions options_;
  int read_fd_ = -1;
  std::vector<std::function<void()>> steps_;
  int pauses_ = 0;
};

TEST_F(MonitorLoopTest, IdleMonitorRunsNothingAndQuitsOnItsCode) {
  EXPECT_EQ(Run({[] {}, [] {}}), 3);
  EXPECT_EQ(shell_.commands().size(), 0u);
}

TEST_F(MonitorLoopTest, QuitEndsAWatchingMonitorToo) {
  Answer(kTunnelUp, "worked\n");
  EXPECT_EQ(Run({[&] { Send({kStartWatching}); }, [] {}}), 3);
  EXPECT_EQ(TunnelTests(), 2);  // cycles 2 and 3
}

TEST_F(MonitorLoopTest, OneCodePerCycleInTheOrderSent) {
  Answer(kTunnelUp, "worked\n");
  std::vector<int> tests_after_cycle;
  auto record = [&] { tests_after_cycle.push_back(TunnelTests()); };
  // Start and stop sent in one pause: the next cycle watches, the one after does not.
  Run({[&] {
         Send({kStartWatching, kStopWatching});
       },
       record, record, record,
       [&] {
         Send({kStopWatching, kStartWatching, 7, kQuit, kStartWatching});
       },
       record, record, record});
  // Cycle 2 watched (1 test), cycle 3 stopped, cycle 4 idle; then stop, start (test),
  // an unknown code (still watching), quit ends it before the last code.
  EXPECT_EQ(tests_after_cycle, (std::vector<int>{1, 1, 1, 1, 2, 3}));
  EXPECT_EQ(pauses_, 8);
}

TEST_F(MonitorLoopTest, TunnelGoneWithoutStatusFileDoesNotPrompt) {
  Answer("", "worked\n");
  Run({[&] { Send({kStartWatching}); }, [] {}});
  EXPECT_EQ(TunnelTests(), 2);
  EXPECT_EQ(Reconnects(), 0);
}

TEST_F(MonitorLoopTest, AnsweredReconnectKeepsWatching) {
  WriteFile(options_.status_path, "{}");
  Answer("", "worked\n");
  EXPECT_EQ(Run({[&] { Send({kStartWatching}); }, [] {}}), 3);
  EXPECT_EQ(Reconnects(), 2);
  EXPECT_TRUE(EntryExists(options_.status_path));
}

TEST_F(MonitorLoopTest, DeclinedReconnectRemovesTheStatusFileAndEndsWithoutPause) {
  WriteFile(options_.status_path, "{}");
  Answer("", "");
  EXPECT_EQ(Run({[&] { Send({kStartWatching}); }, [] { ADD_FAILURE() << "paused"; }}), 1);
  EXPECT_EQ(Reconnects(), 1);
  EXPECT_FALSE(EntryExists(options_.status_path));
}

TEST_F(MonitorLoopTest, NoShellIsNoDecline) {
  WriteFile(options_.status_path, "{}");
  Answer(std::nullopt, "worked\n");
  Run({[&] { Send({kStartWatching}); }, [&] { Answer("", std::nullopt); }, [] {}});
  EXPECT_EQ(Reconnects(), 2);  // only once the tunnel test has run, and both kept going
  EXPECT_TRUE(EntryExists(options_.status_path));
}

TEST_F(MonitorLoopTest, NoReconnectFromAConfigurationOthersMayWrite) {
  WriteFile(options_.status_path, "{}");
  chmod(options_.config_path.c_str(), 0666);
  Answer("", "worked\n");
  Run({[&] { Send({kStartWatching}); }, [] {}});
  EXPECT_EQ(Reconnects(), 0);
  EXPECT_NE(diagnostics_.str().find("not reconnecting"), std::string::npos);
  EXPECT_TRUE(EntryExists(options_.status_path));
}

TEST_F(MonitorLoopTest, PlantedStatusLinkIsNoReasonToPrompt) {
  WriteFile(dir_.Path("elsewhere"), "{}");
  ASSERT_EQ(symlink(dir_.Path("elsewhere").c_str(), options_.status_path.c_str()), 0);
  Answer("", "worked\n");
  Run({[&] { Send({kStartWatching}); }, [] {}});
  EXPECT_EQ(Reconnects(), 0);
}

TEST_F(MonitorLoopTest, AWriterThatHasNotWrittenYetIsWaitedForWithoutPause) {
  Answer(kTunnelUp, "");
  int fd = -1;
  Run({[&] {
         // Hold the FIFO open from a second thread and write only a little later.
         fd = open(options_.fifo_path.c_str(), O_WRONLY | O_NONBLOCK);
         std::thread([fd] {
           std::this_thread::sleep_for(std::chrono::milliseconds(50));
           int32_t code = kStartWatching;
           EXPECT_EQ(write(fd, &code, 4), 4);
           close(fd);
         }).detach();
       },
       [] {}});
  EXPECT_EQ(TunnelTests(), 2);
  EXPECT_EQ(pauses_, 3);
}

TEST_F(MonitorLoopTest, AReadErrorEndsTheLoopWithoutPause) {
  // A descriptor open for writing only cannot be read.
  int write_fd = open(options_.fifo_path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(write_fd, 0);
  steps_ = {[] { ADD_FAILURE() << "paused"; }};
  RunMonitorLoop(write_fd, options_);
  close(write_fd);
  EXPECT_EQ(pauses_, 0);
  EXPECT_NE(diagnostics_.str().find("cannot read the FIFO"), std::string::npos);
}

// makeChild forks; these tests run the monitor in the child with a short pause.
class MakeChildTest : public testing::Test {
 protected:
  MakeChildTest() {
    options_ = OptionsIn(dir_, &shell_);
    options_.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
  }

  ScratchDir dir_;
  FakeShell shell_;
  MonitorOptions options_;
};

TEST_F(MakeChildTest, StartsAMonitorThatQuitsAndRemovesItsFifo) {
  pid_t parent = getpid();
  int result = makeChild(options_);
  if (getpid() != parent) {
    _exit(result == 1 ? 0 : 1);  // the monitor ended
  }
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(WaitUntil("the monitor to make its FIFO with mode 0700",
                        [&] { return IsFifoWithMode(options_.fifo_path, 0700); }));
  // While the FIFO exists, no second monitor is started.
  EXPECT_EQ(makeChild(options_), 0);
  EXPECT_EQ(getpid(), parent);
  // The monitor opens its FIFO once made; send until a reader takes the code.
  ASSERT_TRUE(WaitUntil("the monitor to open its FIFO and take kQuit", [&] {
    int fd = open(options_.fifo_path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
      return false;
    }
    int32_t code = kQuit;
    bool sent = write(fd, &code, 4) == 4;
    close(fd);
    return sent;
  }));
  EXPECT_TRUE(WaitUntil("the monitor to remove its FIFO",
                        [&] { return !EntryExists(options_.fifo_path); }));
  int status = 0;
  while (waitpid(-1, &status, 0) > 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Two first runs may both find no FIFO and both fork; the one whose mkfifo fails must not run a
// second loop, nor remove what the other made.
TEST_F(MakeChildTest, AMonitorWhoseMkfifoFailsStepsAsideAndRemovesNothing) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool fifo;
  } cases[] = {
      {"the other monitor's FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0700); }, true},
      {"a regular file", [](const std::string& p) { WriteFile(p, "kept"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(options_.fifo_path);
    int pauses = 0;
    options_.pause = [&] {
      // A loop that should not run is ended, so that the failure shows instead of a hang.
      if (++pauses == 3) {
        SendSignal(options_.fifo_path, kQuit);
      }
    };
    EXPECT_EQ(RunMonitor(options_), 1);
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(shell_.commands().size(), 0u);
    if (c.fifo) {
      EXPECT_TRUE(IsFifoWithMode(options_.fifo_path, 0700));
    } else {
      EXPECT_EQ(ReadFile(options_.fifo_path), "kept");
    }
    unlink(options_.fifo_path.c_str());
  }
}

TEST_F(MakeChildTest, AnyEntryAtTheFifoPathMeansNoMonitor) {
  WriteFile(options_.fifo_path, "");
  std::ostringstream diagnostics;
  options_.diagnostics = &diagnostics;
  pid_t parent = getpid();
  EXPECT_EQ(makeChild(options_), 0);
  ASSERT_EQ(getpid(), parent);
  EXPECT_NE(diagnostics.str().find("no monitor"), std::string::npos);
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // nothing was forked
  EXPECT_EQ(ReadFile(options_.fifo_path), "");
}

TEST_F(MakeChildTest, SendSignalSkipsAFifoOfAnotherUser) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to give a FIFO to another user";
  }
  ASSERT_EQ(mkfifo(options_.fifo_path.c_str(), 0777), 0);
  ASSERT_EQ(chown(options_.fifo_path.c_str(), 65534, 65534), 0);
  int fd = open(options_.fifo_path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  SendSignal(options_.fifo_path, kQuit);
  int32_t code = 0;
  EXPECT_EQ(read(fd, &code, 4), 0);
  close(fd);
  EXPECT_EQ(makeChild(options_), 0);  // not ours: no monitor
}

}  // namespace
}  // namespace tunnel_host
