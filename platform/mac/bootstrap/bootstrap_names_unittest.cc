/*
 * Runs the name server against real sockets, with both domains moved under a fresh temporary
 * folder for each test. Server and client mostly share one thread, which works because connecting
 * to a listening Unix socket completes before the server accepts. A forked child plays the server
 * that ends without cleaning up. The fallback test needs root, and fails rather than skips without
 * it.
 */
#include "platform/mac/bootstrap/bootstrap_names.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"

namespace bootstrap {
namespace {

class BootstrapNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    // The system folder's parent must be root's and closed to others, as /run is.
    ASSERT_EQ(chmod(temp_.GetPath().c_str(), 0755), 0);
    // Only now do the domain folders point into the temporary one, so it must exist with its final
    // mode first.
    root_.emplace(temp_.GetPath());
  }

  base::ScopedTempDir temp_;
  // Declared after temp_, so it is destroyed first and the former root is back before the
  // temporary folder goes.
  std::optional<ScopedDomainRootForTesting> root_;
};

// Carries text one way, from client to server. The client must already be connected or Accept
// would block, and a single read suffices as the texts are shorter than the 64-byte buffer.
std::string Exchange(int client, ReceiveRight& server, const std::string& text) {
  const int accepted = server.Accept();
  EXPECT_GE(accepted, 0);
  EXPECT_EQ(write(client, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  char buffer[64] = {};
  const ssize_t got = read(accepted, buffer, sizeof(buffer));
  close(accepted);
  return got > 0 ? std::string(buffer, got) : std::string();
}

TEST_F(BootstrapNamesTest, CheckedInNameIsFoundAndWithdrawnWithItsRight) {
  const std::string name = "com.Velmora.Velmora.MachPortRendezvousServer.42";
  {
    ReceiveRight right;
    ASSERT_EQ(CheckIn(name, Domain::kUser, &right), BOOTSTRAP_SUCCESS);
    EXPECT_TRUE(right.SetQueueLimit(1024));
    int client = -1;
    ASSERT_EQ(LookUp(name, &client), BOOTSTRAP_SUCCESS);
    EXPECT_EQ(Exchange(client, right, "ping"), "ping");
    close(client);

    ReceiveRight second;
    // CheckIn's probe really connects to the first server and leaves a closed connection in its
    // queue, so an Accept after this point would get that one first.
    EXPECT_EQ(CheckIn(name, Domain::kUser, &second), BOOTSTRAP_NAME_IN_USE);
    EXPECT_FALSE(second.is_valid());
  }
  int client = -1;
  EXPECT_EQ(LookUp(name, &client), BOOTSTRAP_UNKNOWN_SERVICE);

  struct stat info;
  ASSERT_EQ(lstat(DomainFolder(Domain::kUser, geteuid()).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "a user's names are nobody else's";
}

TEST_F(BootstrapNamesTest, NameOfAProcessThatEndedIsTakenOver) {
  const std::string name = "com.Velmora.Velmora.mojo.7";
  const pid_t child = fork();
  if (child == 0) {
    ReceiveRight right;
    // _exit runs no destructor, so the socket file stays behind as a crashed server leaves it.
    _exit(CheckIn(name, Domain::kUser, &right) == BOOTSTRAP_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Proves that the file was left behind; without it the check-in below would be an ordinary one
  // and show nothing about taking over.
  ASSERT_TRUE(std::filesystem::exists(DomainFolder(Domain::kUser, geteuid()) / name));

  int client = -1;
  EXPECT_EQ(LookUp(name, &client), BOOTSTRAP_UNKNOWN_SERVICE);
  ReceiveRight right;
  EXPECT_EQ(CheckIn(name, Domain::kUser, &right), BOOTSTRAP_SUCCESS);
}

TEST_F(BootstrapNamesTest, LookUpFallsBackToTheSystemDomain) {
  if (geteuid() != 0)
    GTEST_FAIL() << "the system domain needs root";
  const std::string name = "com.Velmora.VelmoraUpdater.update.system";
  ReceiveRight system;
  ASSERT_EQ(CheckIn(name, Domain::kSystem, &system), BOOTSTRAP_SUCCESS);
  int client = -1;
  // No user folder exists yet in this test, so the user domain answers without reaching a socket,
  // and LookUp has to go on to the system domain.
  EXPECT_EQ(LookUpInDomain(name, Domain::kUser, &client), BOOTSTRAP_UNKNOWN_SERVICE);
  ASSERT_EQ(LookUp(name, &client), BOOTSTRAP_SUCCESS);
  EXPECT_EQ(Exchange(client, system, "version?"), "version?");
  close(client);

  struct stat info;
  ASSERT_EQ(lstat((DomainFolder(Domain::kSystem, 0) / name).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0777u) << "every user may send to a system service";
}

TEST_F(BootstrapNamesTest, RefusesBadNamesAndForeignFolders) {
  ReceiveRight right;
  // Covers the empty name, a leading point, a slash and a blank.
  for (const char* bad : {"", ".hidden", "a/b", "../escape", "name with space"})
    EXPECT_EQ(CheckIn(bad, Domain::kUser, &right), BOOTSTRAP_BAD_NAME) << bad;
  // Every character is allowed here; the name fails later, when the full path does not fit a
  // socket address.
  EXPECT_EQ(CheckIn(std::string(200, 'a'), Domain::kUser, &right), BOOTSTRAP_BAD_NAME);

  // A user folder that others may write could hold a socket posing as any service.
  const std::filesystem::path folder = DomainFolder(Domain::kUser, geteuid());
  mkdir(folder.c_str(), 0700);  // The long name's check-in may have made it already.
  // Set with chmod because mkdir's mode is cut by the umask and does nothing to an existing
  // folder. 0733 lets group and others create files, which must be refused, not repaired.
  ASSERT_EQ(chmod(folder.c_str(), 0733), 0);
  EXPECT_EQ(CheckIn("com.Velmora.Velmora.apps", Domain::kUser, &right), BOOTSTRAP_NOT_PRIVILEGED);
  int client = -1;
  EXPECT_EQ(LookUpInDomain("com.Velmora.Velmora.apps", Domain::kUser, &client),
            BOOTSTRAP_UNKNOWN_SERVICE);
}

}  // namespace
}  // namespace bootstrap
