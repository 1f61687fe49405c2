// The run sequence against the recording shell: what happens in which order, and how start-up
// failures end the process.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/run.h"
#include "context/default_icon.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

// Filled through references held by the hooks from recording_hooks, so it has to outlive the run
// it is passed to.
struct Recorded {
  int setups = 0;
  // Stays false both when the window is missing and when the setup hook does not run, so the tests
  // check setups as well.
  bool window_existed_at_setup = false;
  int safeguards = 0;
  std::vector<std::pair<Shortcut, KeyState>> hotkeys;
};

// Sets three hooks and leaves the other fields at their defaults. A test that needs a failing
// context or another stack size changes those fields on the returned copy.
RunHooks recording_hooks(Recorded& seen) {
  RunHooks hooks;
  hooks.setup = [&seen](App& app) -> Result<> {
    ++seen.setups;
    seen.window_existed_at_setup = app.shell.window("main") != nullptr;
    return {};
  };
  hooks.hotkey = [&seen](App&, const Shortcut& shortcut, KeyState state) {
    seen.hotkeys.emplace_back(shortcut, state);
  };
  hooks.start_delayed_exit = [&seen] { ++seen.safeguards; };
  return hooks;
}

TEST(RunSequence, CreatesWindowMainBeforeTheSetupHookAndReturnsTheRequestedExitCode) {
  FakeShell shell;
  Recorded seen;
  // The fake loop calls this once, after the setup hook. The page command leads to
  // request_exit(0), and the fake returns the first requested code, so run gives 0 instead of the
  // -1 it has when nobody asks to exit.
  shell.during_loop = [](FakeShell& s) { ASSERT_TRUE(s.call_from_page("exit_for_relaunch").ok()); };

  EXPECT_EQ(run(shell, recording_hooks(seen)), 0);

  EXPECT_EQ(seen.setups, 1);
  EXPECT_TRUE(seen.window_existed_at_setup);
  // The folder and the claim come before the shell's run, so a second start can end without making
  // a window. The exit request stands before "loop ended" because the page call is made inside the
  // loop.
  EXPECT_EQ(shell.log, (std::vector<std::string>{"data_folder com.tovaris.querrin",
                                                 "claim_instance", "run", "create window main",
                                                 "setup hook", "request_exit 0", "loop ended"}));
  // The fake keeps its own copy of the builder, which is why the window settings can still be read
  // after run has returned.
  const WindowSettings& window = shell.builder->windows.at(0);
  EXPECT_EQ(window.title, "Querrin");
  EXPECT_EQ(window.icon.pixels, default_icon().pixels);
}

TEST(RunSequence, HandsEveryShortcutReportToTheOneHotkeyHandler) {
  FakeShell shell;
  Recorded seen;
  shell.during_loop = [](FakeShell& s) {
    // This calls the builder's handler directly, without a registration, so the test covers just
    // the way from the builder to the hook. Press and release must both arrive, in that order.
    s.press_shortcut({kControl | kAlt, Key::K}, KeyState::Pressed);
    s.press_shortcut({kControl | kAlt, Key::K}, KeyState::Released);
  };
  run(shell, recording_hooks(seen));
  ASSERT_EQ(seen.hotkeys.size(), 2u);
  EXPECT_EQ(seen.hotkeys[0].first, (Shortcut{kControl | kAlt, Key::K}));
  EXPECT_EQ(seen.hotkeys[1].second, KeyState::Released);
}

TEST(RunSequence, GivesEachRunAFreshBridgeKey) {
  FakeShell first, second;
  Recorded seen;
  run(first, recording_hooks(seen));
  run(second, recording_hooks(seen));
  EXPECT_EQ(first.builder->bridge_key.size(), 64u);
  // The two runs have separate shells and the same hooks, so a key made once per process would
  // show up here as two equal keys.
  EXPECT_NE(first.builder->bridge_key, second.builder->bridge_key);
}

TEST(RunSequence, ServesThePageThroughTheBuilder) {
  FakeShell shell;
  Recorded seen;
  run(shell, recording_hooks(seen));
  AssetResponse page = shell.builder->asset_handler("/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html");
  // The body is bytes, so it is turned into a string to search it. The pattern stops before the
  // end of the tag, which leaves room for further attributes.
  EXPECT_NE(std::string(page.body.begin(), page.body.end()).find("<div id=\"app\""),
            std::string::npos);
}

TEST(RunSequence, AFailedContextBuildPrintsOneLineAndExitsWith101WithoutAWindow) {
  FakeShell shell;
  Recorded seen;
  RunHooks hooks = recording_hooks(seen);
  // The exception has to be caught inside run. Its own text, "table broken", is not part of the
  // expected line.
  hooks.make_context = []() -> Context { throw std::runtime_error("table broken"); };

  EXPECT_EQ(run(shell, hooks), 101);
  EXPECT_EQ(shell.err_lines, std::vector<std::string>{
                                 "the generated application context failed during its creation"});
  // An empty log shows that the failure came before the data folder was asked for, the instance
  // claimed or the loop started.
  EXPECT_TRUE(shell.log.empty());
  EXPECT_EQ(seen.setups, 0);
}

TEST(RunSequence, AContextThreadThatCannotStartNamesTheStackAndTheSystemReason) {
  FakeShell shell;
  Recorded seen;
  RunHooks hooks = recording_hooks(seen);
  hooks.context_stack = std::size_t{1} << 62;  // more than any address space can map

  EXPECT_NE(run(shell, hooks), 0);
  ASSERT_EQ(shell.err_lines.size(), 1u);
  // The expected text says 8MiB although this run asks for 2^62 bytes: the message does not follow
  // context_stack.
  const std::string prefix = "unable to create thread with 8MiB stack: ";
  EXPECT_EQ(shell.err_lines[0].substr(0, prefix.size()), prefix);
  // The system's wording varies, so the test asks only that something follows the prefix.
  EXPECT_GT(shell.err_lines[0].size(), prefix.size());
  EXPECT_TRUE(shell.log.empty());
}

TEST(RunSequence, StartUpFailuresOfTheShellOrTheSetupHookEndWithTheirTextOnStandardError) {
  // Each case sets one of the two failures. The setup text gets the extra "Failed to setup app: "
  // in front, while the shell's text follows the common prefix directly.
  struct Case {
    std::optional<std::string> shell_failure;
    std::optional<std::string> setup_failure;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"web view could not be created", std::nullopt,
       "error while running the application: web view could not be created"},
      {std::nullopt, "tray unavailable",
       "error while running the application: Failed to setup app: tray unavailable"},
  };
  for (const Case& c : cases) {
    FakeShell shell;
    shell.fail_run = c.shell_failure;
    Recorded seen;
    RunHooks hooks = recording_hooks(seen);
    // Replaces the recording setup hook, so seen.setups is not counted here. The reference to c is
    // good for the one loop pass in which the hook runs.
    hooks.setup = [&c](App&) -> Result<> {
      if (c.setup_failure) return fail(*c.setup_failure);
      return {};
    };
    EXPECT_NE(run(shell, hooks), 0) << c.line;
    EXPECT_EQ(shell.err_lines, std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace querrin::testing
