// The setup hook's order and the tray, menu and close handlers it installs.
#include "setup/setup_app.h"

#include <gtest/gtest.h>

#include "setup/tray_and_window.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

const std::uint8_t kPixel[4] = {1, 2, 3, 4};

// Gives each test a shell that already has the window "main", as the setup hook finds it in a real
// run, and a configuration that the test may change before it calls setup().
class SetupTest : public ::testing::Test {
 protected:
  SetupTest() {
    WindowSettings settings;
    settings.label = "main";
    window_ = &shell_.add_window(settings);
    // Drops the "create window main" entry, so the log holds only what setup does.
    shell_.log.clear();
    config_ = default_config();
  }

  // Runs the real setup with a loader that writes "configuration" to the log each time it is
  // asked, which makes the moment of loading visible among the shell calls. The loader returns
  // config_ by reference.
  Result<> setup() {
    return setup_app_with(app_, [this]() -> const Config& {
      shell_.log.push_back("configuration");
      return config_;
    });
  }

  FakeShell shell_;
  EventHub events_;
  // Declared after shell_ and events_ because it is built from them; members are created in the
  // order of their declaration.
  App app_{shell_, events_, RgbaImage{1, 1, kPixel}, {}};
  // Owned by shell_. It would dangle after a close request that nobody prevented, since the fake
  // then destroys the window.
  FakeWindow* window_ = nullptr;
  Config config_;
};

TEST_F(SetupTest, LoadsTheConfigurationFirstThenTrayThenHotKeysThenCloseHandler) {
  config_.hot_keys = std::vector<HotKeyItem>{{"default_page", "ctrl+alt+k", "localhost/"}};
  ASSERT_TRUE(setup().ok());
  // The configuration is asked for twice: once before anything else, and once more when the hot
  // keys are registered after the tray.
  EXPECT_EQ(shell_.log,
            (std::vector<std::string>{"configuration", "tray main-tray", "configuration",
                                      "register_shortcut", "window main: on_event"}));
  EXPECT_EQ(shell_.out_lines,
            std::vector<std::string>{"Successfully registered hotkey: ctrl+alt+k"});

  ASSERT_EQ(shell_.trays.size(), 1u);
  const TraySpec& tray = shell_.trays[0];
  EXPECT_EQ(tray.id, "main-tray");
  EXPECT_EQ(tray.tooltip, "QuerrinNative");
  EXPECT_EQ(tray.icon.pixels, kPixel);
  EXPECT_FALSE(tray.menu_on_left_click);
  ASSERT_EQ(tray.menu.size(), 2u);
  EXPECT_EQ(tray.menu[0].id, "show_hide");
  EXPECT_EQ(tray.menu[0].text, "Show/Hide");
  EXPECT_EQ(tray.menu[1].id, "quit");
  EXPECT_EQ(tray.menu[1].text, "Exit");
  EXPECT_TRUE(tray.menu[0].enabled && tray.menu[1].enabled);
}

TEST_F(SetupTest, DefaultConfigurationStillCreatesTheTray) {
  ASSERT_TRUE(setup().ok());
  EXPECT_EQ(shell_.trays.size(), 1u);
  // No hot keys in the configuration is no error: setup succeeds and says on standard output that
  // it skipped them.
  EXPECT_EQ(shell_.out_lines,
            std::vector<std::string>{"No hotkeys configured, skipping hotkey registration"});
}

TEST_F(SetupTest, TrayFailureEndsTheHookBeforeHotKeys) {
  config_.hot_keys = std::vector<HotKeyItem>{{"default_page", "ctrl+alt+k", "localhost/"}};
  shell_.fail_create_tray = "no tray";
  auto result = setup();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "no tray");
  EXPECT_TRUE(shell_.registered.empty());
  // The close handler is installed last, so a hook that ended at the tray leaves the window
  // without subscribers.
  EXPECT_EQ(window_->subscriber_count(), 0u);
}

TEST_F(SetupTest, CloseRequestHidesInsteadOfClosing) {
  ASSERT_TRUE(setup().ok());
  shell_.log.clear();
  // The handler has to prevent the close as well as hide the window. Hiding alone would let the
  // fake destroy it, and the lookup below would return null.
  WindowEvent close = shell_.send_window_event("main", WindowEvent::Kind::CloseRequested);
  EXPECT_TRUE(close.close_prevented());
  EXPECT_EQ(shell_.log, std::vector<std::string>{"window main: hide"});
  ASSERT_NE(shell_.window("main"), nullptr);

  shell_.log.clear();
  // Other window events must pass without being prevented and without any call to the window.
  for (auto kind : {WindowEvent::Kind::Resized, WindowEvent::Kind::Focused,
                    WindowEvent::Kind::Moved, WindowEvent::Kind::Other}) {
    EXPECT_FALSE(shell_.send_window_event("main", kind).close_prevented());
  }
  EXPECT_TRUE(shell_.log.empty());
}

TEST_F(SetupTest, ToggleLooksOnlyAtVisibleAndMinimised) {
  // The operations are what the fake logs; state queries leave no entry. A failed is_visible
  // counts as not visible, so the window is shown, and a failed is_minimized counts as not
  // minimised, so a visible window is hidden. In the last case show and maximize fail, yet the
  // later steps are still tried.
  const struct {
    const char* state;
    bool visible, minimized;
    std::set<std::string> failing;
    std::vector<std::string> operations;
  } cases[] = {
      {"shown", true, false, {}, {"hide"}},
      {"hidden", false, false, {}, {"show", "maximize", "set_focus"}},
      {"minimised", true, true, {}, {"unminimize", "show", "maximize", "set_focus"}},
      {"visibility unknown", true, false, {"is_visible"}, {"show", "maximize", "set_focus"}},
      {"minimised unknown", true, true, {"is_minimized"}, {"hide"}},
      {"every show step fails",
       false,
       false,
       {"show", "maximize"},
       {"show", "maximize", "set_focus"}},
  };
  for (const auto& c : cases) {
    window_->state.visible = c.visible;
    window_->state.minimized = c.minimized;
    // Focus is off in every case, and the plainly visible window is still hidden, so focus plays
    // no part in the choice.
    window_->state.focused = false;
    window_->failing = c.failing;
    shell_.log.clear();
    toggle_main_window(app_);
    std::vector<std::string> expected;
    for (const auto& op : c.operations) expected.push_back("window main: " + op);
    EXPECT_EQ(shell_.log, expected) << c.state;
  }
}

TEST_F(SetupTest, MenuItemsShowHideAndExit) {
  ASSERT_TRUE(setup().ok());
  window_->state.visible = false;
  // The same item works both ways: the window starts hidden, so the first click shows and
  // maximises it and the second one hides it.
  shell_.click_tray_menu("show_hide");
  EXPECT_TRUE(window_->state.visible);
  EXPECT_TRUE(window_->state.maximized);
  shell_.click_tray_menu("show_hide");
  EXPECT_FALSE(window_->state.visible);

  shell_.log.clear();
  // Ids are compared exactly, so "Quit" with a capital letter does nothing, like an unknown id.
  shell_.click_tray_menu("other");
  shell_.click_tray_menu("Quit");
  EXPECT_TRUE(shell_.log.empty());

  shell_.click_tray_menu("quit");
  EXPECT_EQ(shell_.exit_requests, std::vector<int>{0});
  EXPECT_FALSE(shell_.ended_with);

  // The fake now answers that the exit request cannot be delivered. The handler then has to fall
  // back to exit_now(0), which sets ended_with; in the click before, it stayed empty.
  shell_.exit_deliverable = false;
  shell_.click_tray_menu("quit");
  EXPECT_EQ(shell_.ended_with, 0);
}

TEST_F(SetupTest, OnlyAPrimaryDoubleClickOnTheIconToggles) {
  ASSERT_TRUE(setup().ok());
  window_->state.visible = false;
  using Kind = TrayIconEvent::Kind;
  // Either the kind or the button is wrong in each of these, so both have to be checked.
  const TrayIconEvent ignored[] = {
      {Kind::Click, MouseButton::Left},        {Kind::Click, MouseButton::Right},
      {Kind::DoubleClick, MouseButton::Right}, {Kind::DoubleClick, MouseButton::Middle},
      {Kind::Enter, MouseButton::Left},        {Kind::Move, MouseButton::Left},
      {Kind::Leave, MouseButton::Left},
  };
  shell_.log.clear();
  for (const auto& event : ignored) shell_.send_tray_icon_event(event);
  EXPECT_TRUE(shell_.log.empty());

  shell_.send_tray_icon_event({Kind::DoubleClick, MouseButton::Left});
  EXPECT_TRUE(window_->state.visible);
  // The window is visible and not minimised after the first double click, so the second one hides
  // it.
  shell_.send_tray_icon_event({Kind::DoubleClick, MouseButton::Left});
  EXPECT_FALSE(window_->state.visible);
}

}  // namespace
}  // namespace querrin::testing
