// The relaunch command: a line on standard output, an exit request with code 0, and the safeguard
// that ends the process in any case.
#include <gtest/gtest.h>

#include "relaunch/exit_for_relaunch.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

// The safeguard only counts here, since the real one would end the test process. app_ refers to
// the members above it, so they must stay declared first.
class RelaunchTest : public ::testing::Test {
 protected:
  FakeShell shell_;
  EventHub events_;
  int safeguards_ = 0;
  App app_{shell_, events_, {}, [this] { ++safeguards_; }};
};

TEST_F(RelaunchTest, PrintsTheLineRequestsExitZeroAndStartsTheSafeguard) {
  std::optional<Result<Json>> answer =
      handle_command(app_, "exit_for_relaunch", {{"ignored", true}});
  // Two levels are checked: an empty optional means the name is not this command, and ok() tells
  // whether the command succeeded.
  ASSERT_TRUE(answer && answer->ok());
  EXPECT_EQ(answer->value(), nullptr);
  EXPECT_EQ(shell_.out_lines, std::vector<std::string>{"exit_for_relaunch invoked"});
  EXPECT_EQ(shell_.exit_requests, std::vector<int>{0});
  EXPECT_EQ(safeguards_, 1);
  // While the exit request can be delivered, the process is not ended directly; the safeguard
  // covers a request that has no effect.
  EXPECT_FALSE(shell_.ended_with);
}

TEST_F(RelaunchTest, InvokedTwicePrintsTwiceAndStartsTwoSafeguards) {
  handle_command(app_, "exit_for_relaunch", Json::object());
  handle_command(app_, "exit_for_relaunch", Json::object());
  EXPECT_EQ(shell_.out_lines,
            (std::vector<std::string>{"exit_for_relaunch invoked", "exit_for_relaunch invoked"}));
  EXPECT_EQ(shell_.exit_requests, (std::vector<int>{0, 0}));
  EXPECT_EQ(safeguards_, 2);
}

// When the request cannot be delivered, exit_now follows at once with the same code, so no
// safeguard is started. The log fixes the order: request first, then the direct end.
TEST_F(RelaunchTest, AnUndeliverableExitRequestEndsTheProcessAtOnce) {
  shell_.exit_deliverable = false;
  std::optional<Result<Json>> answer = handle_command(app_, "exit_for_relaunch", Json::object());
  ASSERT_TRUE(answer && answer->ok());
  EXPECT_EQ(shell_.ended_with, 0);
  EXPECT_EQ(safeguards_, 0);
  EXPECT_EQ(shell_.log, (std::vector<std::string>{"request_exit 0", "exit_now 0"}));
}

// Only the exact name matches; another case, a trailing space or a missing letter gives an empty
// optional and leaves no trace in the shell.
TEST_F(RelaunchTest, OtherNamesAreNotThisCommand) {
  for (const char* name : {"EXIT_FOR_RELAUNCH", "exit_for_relaunch ", "exit_for_relaunc", ""}) {
    EXPECT_FALSE(handle_command(app_, name, Json::object())) << name;
  }
  EXPECT_TRUE(shell_.out_lines.empty());
  EXPECT_TRUE(shell_.exit_requests.empty());
}

// EXPECT_EXIT runs the call in a child process, so the real exit does not end the test run. If
// delayed_exit() returned instead of exiting, the test would fail.
TEST(DelayedExit, EndsTheProcessWithCodeZero) {
  EXPECT_EXIT(delayed_exit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace querrin::testing
