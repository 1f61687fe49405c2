// The hot key handler against the recording shell: repeat presses hide, other items act, the two
// kinds and their events, and what a missing window or failing query changes.
#include <gtest/gtest.h>

#include "hot_keys/handle_hotkey.h"
#include "hot_keys/route.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

const Shortcut kCtrlAltK{kControl | kAlt, Key::K};
const Shortcut kCtrlAltJ{kControl | kAlt, Key::J};

class HotKeyHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* event : {"navigate", "navigate-with-params", "trigger-text-select"}) {
      events_.listen(event);
    }
    WindowSettings settings;
    settings.label = "main";
    window_ = &shell_.add_window(settings);
    // A press on a hidden window acts, so each test starts from the state in which the first
    // matching press does not hide.
    window_->state.visible = false;  // hidden in the tray
  }

  // Only the log and the delivered events are cleared, so the checks after a press see that press
  // alone. last_, out_lines, explorer_lookups_ and the window's state carry over, which is what
  // lets a second press count as a repeat.
  void press(const Shortcut& shortcut, KeyState state = KeyState::Pressed) {
    shell_.log.clear();
    shell_.delivered.clear();
    // The lookup is replaced by a function that counts its calls and returns the prepared answer,
    // so no process run is involved.
    const HotKeyContext context{hot_keys_, last_, [this] {
                                  ++explorer_lookups_;
                                  return explorer_answer_;
                                }};
    handle_hotkey_in(app_, context, shortcut, state);
  }

  std::vector<std::string> delivered_events() const {
    std::vector<std::string> names;
    for (const auto& event : shell_.delivered) names.push_back(event.event);
    return names;
  }

  FakeShell shell_;
  EventHub events_;
  // It is built from shell_ and events_, so it must stay declared after them: members are
  // constructed in order of declaration and destroyed in reverse.
  App app_{shell_, events_, {}, {}};
  // The pointer is valid only while the shell keeps the window. After an unprevented close it must
  // not be used; the test that closes the window asks shell_.window instead.
  FakeWindow* window_ = nullptr;
  LastHotkey last_;
  std::optional<std::vector<HotKeyItem>> hot_keys_;
  Result<std::string> explorer_answer_ = fail("Active window is not from explorer.exe process");
  int explorer_lookups_ = 0;
};

// Always-on-top is switched on and straight off again, which raises the window without leaving it
// pinned above the others. The order matters, since the logs are compared line by line.
const std::vector<std::string> kBringForward = {"window main: show", "window main: set_focus",
                                                "window main: set_always_on_top(true)",
                                                "window main: set_always_on_top(false)"};

// Gives the whole log of a press that acts on a window that is not minimised: the window comes
// forward first, then the events in tail are delivered.
std::vector<std::string> forward_then(std::vector<std::string> tail) {
  std::vector<std::string> all = kBringForward;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

TEST_F(HotKeyHandler, RepeatedPressAlternatesBetweenActingAndHiding) {
  hot_keys_ = {{"default_page", "ctrl+alt+k", "http://localhost:3001/search?x=1"}};

  press(kCtrlAltK);
  EXPECT_EQ(shell_.log, forward_then({"deliver navigate", "deliver trigger-text-select"}));
  ASSERT_EQ(shell_.delivered.size(), 2u);
  EXPECT_EQ(shell_.delivered[0].payload, Json("/search?x=1"));
  EXPECT_EQ(shell_.delivered[1].payload, Json(""));
  EXPECT_TRUE(window_->state.visible);
  EXPECT_TRUE(window_->state.focused);
  EXPECT_FALSE(window_->state.maximized);  // hot keys never maximise
  EXPECT_FALSE(window_->state.always_on_top);

  // The window is showing and the last item is the same, so this press only hides and delivers
  // nothing.
  press(kCtrlAltK);
  EXPECT_EQ(shell_.log, std::vector<std::string>{"window main: hide"});
  EXPECT_FALSE(window_->state.visible);

  // The item is still the last one, but the window is hidden now, so the press acts again. A
  // repeat hides only when both conditions hold.
  press(kCtrlAltK);
  EXPECT_EQ(delivered_events(), (std::vector<std::string>{"navigate", "trigger-text-select"}));
  EXPECT_TRUE(window_->state.visible);
}

TEST_F(HotKeyHandler, AnotherItemActsAndItsRepeatHides) {
  hot_keys_ = {{"default_page", "ctrl+alt+k", "localhost/a"},
               {"default_page", "ctrl+alt+j", "localhost/b"}};
  press(kCtrlAltK);
  // The window is showing, yet the last item is a different one, so this press acts and becomes
  // the new last item.
  press(kCtrlAltJ);
  EXPECT_EQ(delivered_events(), (std::vector<std::string>{"navigate", "trigger-text-select"}));
  EXPECT_EQ(shell_.delivered[0].payload, Json("/b"));
  press(kCtrlAltJ);
  EXPECT_EQ(shell_.log, std::vector<std::string>{"window main: hide"});
}

TEST_F(HotKeyHandler, MinimisedWindowIsRestoredAndTheItemActsAgain) {
  hot_keys_ = {{"default_page", "ctrl+alt+k", "localhost/"}};
  press(kCtrlAltK);
  // The visible flag stays true here, so a handler that looked at visibility alone would hide the
  // window. A minimised window does not count as showing, and it must be restored before it is
  // shown.
  window_->state.minimized = true;  // minimised by hand
  press(kCtrlAltK);
  std::vector<std::string> expected = {"window main: unminimize"};
  for (const auto& op : forward_then({"deliver navigate", "deliver trigger-text-select"})) {
    expected.push_back(op);
  }
  EXPECT_EQ(shell_.log, expected);
  EXPECT_FALSE(window_->state.minimized);
}

TEST_F(HotKeyHandler, ShowingWindowWithoutTheSameLastItemActs) {
  hot_keys_ = {{"default_page", "ctrl+alt+k", "localhost/"}};
  window_->state.visible = true;  // shown, but no hot key acted yet
  press(kCtrlAltK);
  EXPECT_EQ(delivered_events(), (std::vector<std::string>{"navigate", "trigger-text-select"}));
}

TEST_F(HotKeyHandler, FailedQueriesCountAsHiddenAndNotMinimised) {
  hot_keys_ = {{"default_page", "ctrl+alt+k", "localhost/"}};
  press(kCtrlAltK);
  // The window is in fact visible and the item is a repeat, so the failed query is the only reason
  // not to hide.
  window_->failing = {"is_visible"};
  press(kCtrlAltK);  // would hide if the window counted as showing
  EXPECT_EQ(delivered_events(), (std::vector<std::string>{"navigate", "trigger-text-select"}));

  // The assignment replaces the earlier list, so is_visible answers again, now with false. show is
  // expected in the log although it fails.
  window_->failing = {"is_minimized", "show"};
  window_->state.minimized = true;
  window_->state.visible = false;
  press(kCtrlAltK);  // no restore without a minimised answer; a failed show stops nothing
  EXPECT_EQ(shell_.log, forward_then({"deliver navigate", "deliver trigger-text-select"}));
}

// The first row does not match, so the search goes on to the next. The other two differ only in
// the case of their letters and both stand for the pressed shortcut; the earlier one wins.
TEST_F(HotKeyHandler, DuplicateShortcutsActOnTheFirstItemOnly) {
  hot_keys_ = {{"default_page", "ctrl+space", "localhost/never"},
               {"default_page", "CTRL+ALT+K", "localhost/first"},
               {"default_page", "ctrl+alt+k", "localhost/second"}};
  press(kCtrlAltK);
  ASSERT_FALSE(shell_.delivered.empty());
  EXPECT_EQ(shell_.delivered[0].payload, Json("/first"));
  press(kCtrlAltK);  // the key of the first item was stored, so this hides
  EXPECT_EQ(shell_.log, std::vector<std::string>{"window main: hide"});
}

TEST_F(HotKeyHandler, PressesThatMatchNothingDoNothing) {
  const struct {
    const char* why;
    std::optional<std::vector<HotKeyItem>> hot_keys;
    Shortcut pressed;
    KeyState state;
  } cases[] = {
      {"release", std::vector<HotKeyItem>{{"default_page", "ctrl+alt+k", "localhost/"}}, kCtrlAltK,
       KeyState::Released},
      {"no matching item", std::vector<HotKeyItem>{{"default_page", "ctrl+alt+k", "localhost/"}},
       kCtrlAltJ, KeyState::Pressed},
      {"absent list", std::nullopt, kCtrlAltK, KeyState::Pressed},
      {"empty list", std::vector<HotKeyItem>{}, kCtrlAltK, KeyState::Pressed},
  };
  for (const auto& c : cases) {
    hot_keys_ = c.hot_keys;
    press(c.pressed, c.state);
    EXPECT_TRUE(shell_.log.empty()) << c.why;
    EXPECT_TRUE(shell_.out_lines.empty()) << c.why;
    // The remembered key is the item's kind, an underscore and its hot key text. last_ is not
    // reset between the rows, so no row may store anything.
    EXPECT_FALSE(last_.holds("default_page_ctrl+alt+k")) << c.why;
  }
}

TEST_F(HotKeyHandler, CurrentPathOutsideExplorerNavigates) {
  hot_keys_ = {{"current_path", "ctrl+alt+k", "http://localhost/search"}};
  press(kCtrlAltK);
  // The folder is asked for once per press, and a failed lookup turns the item into a plain
  // navigation without reporting an error.
  EXPECT_EQ(explorer_lookups_, 1);
  EXPECT_EQ(delivered_events(), (std::vector<std::string>{"navigate", "trigger-text-select"}));
  EXPECT_EQ(shell_.delivered[0].payload, Json("/search"));

  explorer_answer_ = std::string();  // an empty folder also navigates
  // Without this the second press would be a repeat on a showing window and would hide it instead
  // of trying the empty folder.
  window_->state.visible = false;
  press(kCtrlAltK);
  EXPECT_EQ(delivered_events(), (std::vector<std::string>{"navigate", "trigger-text-select"}));
}

TEST_F(HotKeyHandler, CurrentPathOverExplorerSendsTheFolderAsSearchParameters) {
  hot_keys_ = {{"current_path", "ctrl+alt+k", "http://localhost/search"}};
  // Both spellings must give the same parameters, because forward slashes become backslashes
  // before the folder is encoded.
  for (const char* folder : {"D:\\Projects", "D:/Projects"}) {
    explorer_answer_ = std::string(folder);
    // The second round presses the same item, so the window has to be hidden for the press to act.
    window_->state.visible = false;
    press(kCtrlAltK);
    EXPECT_EQ(shell_.log,
              forward_then({"deliver navigate-with-params", "deliver trigger-text-select"}))
        << folder;
    ASSERT_EQ(shell_.delivered.size(), 2u);
    EXPECT_EQ(shell_.delivered[0].payload,
              (Json{{"route", "/search"}, {"params", "eyJwYXRoIjoiRDpcXFByb2plY3RzIn0="}}))
        << folder;
    EXPECT_EQ(shell_.delivered[1].payload, Json(""));
  }
}

TEST_F(HotKeyHandler, WithoutTheWindowNothingIsShownButTheMemoryMoves) {
  hot_keys_ = {{"current_path", "ctrl+alt+k", "localhost/"},
               {"default_page", "ctrl+alt+j", "localhost/"}};
  explorer_answer_ = std::string("D:\\Projects");
  shell_.send_window_event("main", WindowEvent::Kind::CloseRequested);  // destroys it
  ASSERT_EQ(shell_.window("main"), nullptr);
  // Two different items are pressed, one of each kind, so both ways of acting are tried without a
  // window. The key stored by the second press shows that the memory is updated even when nothing
  // can be shown.
  press(kCtrlAltK);
  press(kCtrlAltJ);
  EXPECT_TRUE(shell_.delivered.empty());
  EXPECT_TRUE(last_.holds("default_page_ctrl+alt+j"));
}

TEST_F(HotKeyHandler, UnknownKindIsReportedAndItsRepeatStillHides) {
  hot_keys_ = {{"Default_Page", "ctrl+alt+k", "localhost/"}};
  // An unknown kind does not bring the window forward, so it must be showing already for the
  // second press to count as a repeat.
  window_->state.visible = true;
  press(kCtrlAltK);
  // Kinds are compared with case, so "Default_Page" is not "default_page".
  EXPECT_EQ(shell_.out_lines, std::vector<std::string>{"Unknown hotkey type: Default_Page"});
  EXPECT_TRUE(shell_.log.empty());
  press(kCtrlAltK);
  EXPECT_EQ(shell_.log, std::vector<std::string>{"window main: hide"});
  // press does not clear out_lines, so a size of 1 shows that the second press hid the window
  // without reporting the kind again.
  EXPECT_EQ(shell_.out_lines.size(), 1u);
}

TEST_F(HotKeyHandler, FailedEmissionsAreIgnored) {
  hot_keys_ = {{"default_page", "ctrl+alt+k", "localhost/"}};
  shell_.fail_deliver = "page gone";
  press(kCtrlAltK);
  // The second event is still tried after the first one failed, and the window comes forward as
  // usual.
  EXPECT_EQ(shell_.log, forward_then({"deliver navigate", "deliver trigger-text-select"}));
  EXPECT_TRUE(shell_.out_lines.empty());
}

// Without a lower-case "localhost", or without a slash after it, the route falls back to "/". A
// slash in front of it does not count, so "a/localhost/b" gives "/b", and only the first
// "localhost" matters, so a later one stays in the route.
TEST(ExtractRoute, TakesThePathFromTheFirstSlashAfterLocalhost) {
  const std::pair<const char*, const char*> cases[] = {
      {"localhost:8080/content-search?x=1", "/content-search?x=1"},
      {"http://localhost:3001/search#top", "/search#top"},
      {"http://localhost", "/"},
      {"http://LOCALHOST/search", "/"},
      {"http://127.0.0.1/search", "/"},
      {"", "/"},
      {"a/localhost/b", "/b"},
      {"http://localhost/x/localhost/y", "/x/localhost/y"},
  };
  for (const auto& [param, route] : cases) EXPECT_EQ(extract_route(param), route) << param;
}

// The separators are unified first, then JSON doubles each backslash, and the resulting text is
// encoded: "C:/Users" enters the JSON as "C:\\Users".
TEST(FolderSearchParams, EncodesTheFolderAsBase64Json) {
  const std::pair<const char*, const char*> cases[] = {
      // {"path":"D:\\Projects"}
      {"D:\\Projects", "eyJwYXRoIjoiRDpcXFByb2plY3RzIn0="},
      // {"path":"C:\\Users\\Public\\Documents"}
      {"C:/Users/Public/Documents", "eyJwYXRoIjoiQzpcXFVzZXJzXFxQdWJsaWNcXERvY3VtZW50cyJ9"},
      // {"path":"E:\\\"q\"\\ü"}: quotes escaped, non-ASCII kept as UTF-8
      {"E:\\\"q\"/\xC3\xBC", "eyJwYXRoIjoiRTpcXFwicVwiXFzDvCJ9"},
  };
  for (const auto& [folder, params] : cases) {
    EXPECT_EQ(folder_search_params(folder), params) << folder;
  }
}

// One byte left over fills two characters and needs "==", two bytes fill three and need "=". FF FE
// splits into the six-bit values 63, 63 and 56, which are "/", "/" and "4"; bytes above 7F must
// therefore be read as unsigned.
TEST(Base64, PadsToWholeGroups) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE", "//4="},
  };
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(base64_encode(bytes), encoded) << bytes;
}

}  // namespace
}  // namespace querrin::testing
