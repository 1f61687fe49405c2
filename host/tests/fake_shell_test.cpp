// The recording fake must behave like a desktop where it matters to the program's tests.
#include "support/fake_shell.h"

#include <gtest/gtest.h>

namespace querrin::testing {
namespace {

// The label "main" is what the tests use to find the window, and it also appears in the expected
// log lines.
WindowSettings main_window() {
  WindowSettings settings;
  settings.label = "main";
  settings.title = "Querrin";
  return settings;
}

TEST(FakeShell, UnpreventedCloseDestroysTheWindowAndPreventedCloseKeepsIt) {
  FakeShell shell;
  FakeWindow& window = shell.add_window(main_window());
  window.on_event([](WindowEvent& event) {
    if (event.kind() == WindowEvent::Kind::CloseRequested) event.prevent_close();
  });
  EXPECT_TRUE(shell.send_window_event("main", WindowEvent::Kind::CloseRequested).close_prevented());
  EXPECT_NE(shell.window("main"), nullptr);

  // The new window takes the label of the one that refused to close. That one's subscriber must
  // not carry over, or the next close would be prevented too; the reference above is not used from
  // here on.
  shell.add_window(main_window());  // a fresh window without subscribers
  EXPECT_FALSE(
      shell.send_window_event("main", WindowEvent::Kind::CloseRequested).close_prevented());
  EXPECT_EQ(shell.window("main"), nullptr);
}

TEST(FakeShell, RefusesASecondRegistrationOfTheSameShortcut) {
  FakeShell shell;
  const Shortcut ctrl_k{kControl, Key::K};
  // This stands for a shortcut held by another program, so refusal is tested for both a foreign
  // owner and a repeat.
  shell.taken_by_others.push_back({kAlt, Key::E});
  EXPECT_TRUE(shell.register_shortcut(ctrl_k).ok());
  EXPECT_EQ(shell.register_shortcut(ctrl_k).error(), "HotKey already registered");
  EXPECT_FALSE(shell.register_shortcut({kAlt, Key::E}).ok());
  // Neither refused attempt may leave an entry behind.
  EXPECT_EQ(shell.registered, std::vector<Shortcut>{ctrl_k});
}

TEST(FakeShell, FailingWindowOperationsAreLoggedAndLeaveTheStateAlone) {
  FakeShell shell;
  FakeWindow& window = shell.add_window(main_window());
  // Operations are made to fail by their method names.
  window.failing = {"hide", "is_visible"};
  EXPECT_FALSE(window.hide().ok());
  EXPECT_TRUE(window.state.visible);
  EXPECT_FALSE(window.is_visible().ok());
  EXPECT_TRUE(window.maximize().ok());
  // The failed hide is listed like a successful operation, while the is_visible query leaves no
  // line. Tests can therefore check that an operation was tried even when it failed.
  EXPECT_EQ(shell.log, (std::vector<std::string>{"create window main", "window main: hide",
                                                 "window main: maximize"}));
}

}  // namespace
}  // namespace querrin::testing
