/*
 * Checks in a death-test child that errc prints the text of ENOENT while errno holds EPERM, and
 * exits with 69.
 */
#include "platform/mac/darwin/bsd_err.h"

#include <errno.h>

#include "gtest/gtest.h"

namespace darwin {
namespace {

TEST(BsdErrTest, ErrcPrintsTheTextOfTheGivenCodeNotOfErrno) {
  EXPECT_EXIT(
      {
        errno = EPERM;
        errc(69, ENOENT, "posix_spawn %s %d", "failed", 7);
      },
      testing::ExitedWithCode(69), "^[^:]+: posix_spawn failed 7: No such file or directory\n$");
}

}  // namespace
}  // namespace darwin
