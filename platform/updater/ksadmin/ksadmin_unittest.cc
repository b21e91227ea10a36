/*
 * Calls Main directly with argument lists and checks its status, its message and the store files
 * it leaves. Each test has its own temporary directory with separate user and system folders, so a
 * record in the wrong store shows up. Records reads a store back as parsed JSON.
 */
#include "platform/updater/ksadmin/ksadmin.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"

namespace updater::ksadmin {
namespace {

class KsadminTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    // Neither folder exists yet, nor does its parent, so a successful registration also shows that
    // Main creates both levels.
    stores_ = {temp_.GetPath() / "user/TicketStore", temp_.GetPath() / "system/TicketStore"};
  }
  // A store that was never written gives an empty list, because the stream fails to open and the
  // loop does not run. The tests rely on this to show that nothing was recorded.
  std::vector<nlohmann::json> Records(const std::filesystem::path& folder) {
    std::vector<nlohmann::json> records;
    std::ifstream in(folder / kTicketStoreFile);
    for (std::string line; std::getline(in, line);)
      records.push_back(nlohmann::json::parse(line));
    return records;
  }
  base::ScopedTempDir temp_;
  Stores stores_;
};

TEST_F(KsadminTest, RecordsEachRegistrationWithItsArgumentsInOrder) {
  const std::vector<std::string> args = {"--register",         "--productid", "com.example.App",
                                         "--version",          "1.2",         "--xcpath",
                                         "/Applications/A.app"};
  std::ostringstream err;
  ASSERT_EQ(Main(args, stores_, err), 0) << err.str();
  // The second run must append to the file the first one made, which the count and the order of
  // records below confirm.
  ASSERT_EQ(Main({"--register", "--productid", "second"}, stores_, err), 0);
  const std::vector<nlohmann::json> records = Records(stores_.user);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["args"], args);
  EXPECT_EQ(records[0]["productid"], "com.example.App");
  EXPECT_EQ(records[0]["version"], "1.2");
  EXPECT_EQ(records[0]["xcpath"], "/Applications/A.app");
  EXPECT_EQ(records[0]["uid"], geteuid());
  EXPECT_EQ(records[1]["productid"], "second");
  EXPECT_TRUE(Records(stores_.system).empty());
}

TEST_F(KsadminTest, RefusesWhatItDoesNotTake) {
  // In turn: no arguments, no --register, no product id, an option whose value is missing, and an
  // option ksadmin does not know.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--productid", "a"},
      {"--register"},
      {"--register", "--productid"},
      {"--register", "--productid", "a", "--delete"},
  };
  for (const auto& args : cases) {
    std::ostringstream err;
    EXPECT_EQ(Main(args, stores_, err), 1) << testing::PrintToString(args);
    EXPECT_EQ(err.str().rfind("ksadmin: ", 0), 0u);
  }
  // Refusal has to come before the folder is made, so not even an empty store may appear.
  EXPECT_FALSE(std::filesystem::exists(stores_.user));
}

TEST_F(KsadminTest, SystemStoreIsRootsOnly) {
  std::ostringstream err;
  const int status = Main({"--register", "--productid", "a", "--system-store"}, stores_, err);
  // The outcome depends on who runs the test, so both branches are spelled out: root gets a
  // record, others get status 1 and no file.
  if (geteuid() == 0) {
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(Records(stores_.system).size(), 1u);
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Records(stores_.system).empty());
  }
  // A refused system registration must not fall back to the user's store.
  EXPECT_TRUE(Records(stores_.user).empty());
}

}  // namespace
}  // namespace updater::ksadmin
