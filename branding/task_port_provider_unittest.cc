/*
 * Checks both outcomes of building the provider under a forced code-integrity state, then how boot
 * arguments decide that state. The provider tests force the state and start the log capture before
 * construction, because the constructor does all the work they observe.
 */
#include "branding/task_port_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/mac/darwin/code_integrity.h"

namespace branding {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

class TaskPortProviderTest : public testing::Test {
 protected:
  // Removes the forced state, which would otherwise carry over to later tests in the process.
  void TearDown() override { darwin::SetAmfiEnabledForTesting(std::nullopt); }
};

TEST_F(TaskPortProviderTest, QueueLabelNamesTheProvider) {
  darwin::SetAmfiEnabledForTesting(true);
  logging::ScopedLogCaptureForTesting log;
  ChildProcessTaskPortProvider provider;
  // The fixed text takes 49 characters and a 64-bit address up to 18 more, so 128 bytes are
  // enough.
  char expected[128];
  std::snprintf(expected, sizeof(expected), "com.Velmora.Velmora.ChildProcessTaskPortProvider.%p",
                static_cast<void*>(&provider));
  ASSERT_NE(provider.queue_label(), nullptr);
  EXPECT_STREQ(provider.queue_label(), expected);
  EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(TaskPortProviderTest, NoQueueWithoutCodeIntegrity) {
  darwin::SetAmfiEnabledForTesting(false);
  logging::ScopedLogCaptureForTesting log;
  ChildProcessTaskPortProvider provider;
  EXPECT_EQ(provider.queue_label(), nullptr);
  EXPECT_THAT(log.lines(),
              ElementsAre(Pair(0,
                               "AppleMobileFileIntegrity is disabled. The browser will not collect "
                               "child process task ports.")));
}

TEST(CodeIntegrityTest, BootArgumentsTurnItOff) {
  // The rows call for a whole-word name and a numeric value: 1 and 0x1 turn protection off, even
  // before a newline, while 0, an empty value, a word, or a longer name ending in the same text
  // leave it on.
  struct Case {
    const char* boot_arguments;
    bool enabled;
  } cases[] = {
      {"", true},
      {"root=/dev/vda ro quiet", true},
      {"amfi_get_out_of_my_way=1", false},
      {"quiet amfi_get_out_of_my_way=0x1\n", false},
      {"amfi_get_out_of_my_way=0", true},
      {"amfi_get_out_of_my_way=", true},
      {"amfi_get_out_of_my_way=yes", true},
      {"xamfi_get_out_of_my_way=1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(darwin::AmfiEnabledForBootArguments(c.boot_arguments), c.enabled) << c.boot_arguments;
}

}  // namespace
}  // namespace branding
