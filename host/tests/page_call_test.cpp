// What the page may call through the bridge, from where, and what it is answered.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bridge/page_call_dispatch.h"
#include "permissions/permission_set.h"
#include "relaunch/exit_for_relaunch.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

// The bridge is built with this key and call() sends it by default, so a test has to pass another
// key to act as a foreign sender.
constexpr const char* kKey = "per-run-key";

// Gives each test a fresh fake shell with the windows "main" and "other", and a bridge wired to
// the real handle_command. Tests send calls through call() and then read what the shell recorded,
// such as delivered events and exit requests.
class PageCallTest : public ::testing::Test {
 protected:
  PageCallTest() {
    WindowSettings settings;
    settings.label = "main";
    settings.title = "Querrin";
    // This pointer is used after the second window is added, so the fake shell must keep its
    // windows at stable addresses.
    main_ = &shell_.add_window(settings);
    // Only the label changes, so both windows carry the title "Querrin" and a title query alone
    // cannot tell them apart.
    settings.label = "other";
    shell_.add_window(settings);
  }

  // The defaults describe the one accepted sender: window "main", the program's own origin and
  // this run's key. A test overrides just the part it wants to be wrong, so a refusal can be
  // traced to that part.
  Result<Json> call(const std::string& cmd, const Json& args = Json::object(),
                    const std::string& window = "main", const std::string& origin = kAppOrigin,
                    const std::string& key = kKey) {
    return dispatch_page_call(bridge_, PageCall{window, origin, key, cmd, args});
  }

  // Members are initialised in the order of declaration, and app_ refers to shell_ and events_
  // while bridge_ refers to app_ and identity_. Keep this order when adding members.
  FakeShell shell_;
  FakeWindow* main_ = nullptr;
  EventHub events_;
  int safeguards_ = 0;
  // The safeguard is replaced by a counter, because the real delayed_exit ends the process and
  // would take the test run with it.
  App app_{shell_, events_, {}, [this] { ++safeguards_; }};
  AppIdentity identity_{"querrin_app", "0.1.0", "com.tovaris.querrin"};
  Bridge bridge_{app_, identity_, kKey, handle_command};
};

TEST(PermissionSet, HoldsExactlyTheDefaultSetsOfTheNineCoreFamilies) {
  const auto allowed = allowed_operations();
  // The total is the sum of the family counts below: 5 + 4 + 5 + 22 + 8 + 1 + 11 + 4 + 26 = 86.
  // Adding or removing an operation means changing both the total and its family's count.
  EXPECT_EQ(allowed.size(), 86u);
  // A repeated entry could hide a missing one while the total stays at 86; the set drops repeats
  // and so reveals them.
  std::set<std::string_view> unique(allowed.begin(), allowed.end());
  EXPECT_EQ(unique.size(), allowed.size());

  std::map<std::string, int> per_family;
  for (std::string_view id : allowed) {
    ASSERT_TRUE(id.starts_with("plugin:")) << id;
    const auto bar = id.find('|');
    ASSERT_NE(bar, std::string_view::npos) << id;
    // The family lies between the seven characters of "plugin:" and the bar. In
    // "plugin:event|listen" the bar is at 12, so substr(7, 5) gives "event". The two asserts above
    // must come first, since without a bar the length would be computed from npos.
    ++per_family[std::string(id.substr(7, bar - 7))];
  }
  EXPECT_EQ(per_family, (std::map<std::string, int>{{"app", 5},
                                                    {"event", 4},
                                                    {"image", 5},
                                                    {"menu", 22},
                                                    {"path", 8},
                                                    {"resources", 1},
                                                    {"tray", 11},
                                                    {"webview", 4},
                                                    {"window", 26}}));
}

TEST_F(PageCallTest, AnswersByPermissionSenderAndCommandName) {
  struct Case {
    std::string cmd;
    std::string window;
    std::string origin;
    std::string key;
    std::optional<std::string> error;  // nothing: the call succeeds
  };
  const std::string own = kAppOrigin;
  // The sender is checked before the name: "foo" with the right key is "not found", but with a
  // guessed key it is "not allowed by ACL", so a foreign sender does not learn which names exist.
  // Names are matched by exact case, as "plugin:event|Listen" shows. An operation can also be
  // permitted and still fail because this host does not carry it out.
  const std::vector<Case> cases = {
      {"plugin:event|listen", "main", own, kKey, std::nullopt},
      {"plugin:window|is_visible", "main", own, kKey, std::nullopt},
      {"exit_for_relaunch", "main", own, kKey, std::nullopt},
      // Operations outside the set, including facilities the program does not have.
      {"plugin:window|hide", "main", own, kKey, "Command plugin:window|hide not allowed by ACL"},
      {"plugin:window|close", "main", own, kKey, "Command plugin:window|close not allowed by ACL"},
      {"plugin:window|destroy", "main", own, kKey,
       "Command plugin:window|destroy not allowed by ACL"},
      {"plugin:webview|create_webview_window", "main", own, kKey,
       "Command plugin:webview|create_webview_window not allowed by ACL"},
      {"plugin:global-shortcut|register", "main", own, kKey,
       "Command plugin:global-shortcut|register not allowed by ACL"},
      {"plugin:process|exit", "main", own, kKey, "Command plugin:process|exit not allowed by ACL"},
      {"plugin:app|default_window_icon", "main", own, kKey,
       "Command plugin:app|default_window_icon not allowed by ACL"},
      {"plugin:event|Listen", "main", own, kKey, "Command plugin:event|Listen not allowed by ACL"},
      // Names the program does not know.
      {"EXIT_FOR_RELAUNCH", "main", own, kKey, "Command EXIT_FOR_RELAUNCH not found"},
      {"foo", "main", own, kKey, "Command foo not found"},
      // Allowed, but not carried out by this host.
      {"plugin:menu|new", "main", own, kKey,
       "Command plugin:menu|new is not available in this host"},
      {"plugin:image|from_path", "main", own, kKey,
       "Command plugin:image|from_path is not available in this host"},
      // Senders other than window "main"'s own page with this run's key: nothing is heard.
      {"plugin:event|listen", "other", own, kKey, "Command plugin:event|listen not allowed by ACL"},
      {"exit_for_relaunch", "other", own, kKey, "Command exit_for_relaunch not allowed by ACL"},
      {"plugin:event|listen", "main", "http://127.0.0.1:9000", kKey,
       "Command plugin:event|listen not allowed by ACL"},
      {"exit_for_relaunch", "main", "https://querrin.example", kKey,
       "Command exit_for_relaunch not allowed by ACL"},
      {"exit_for_relaunch", "main", own, "guessed", "Command exit_for_relaunch not allowed by ACL"},
      {"exit_for_relaunch", "main", own, "", "Command exit_for_relaunch not allowed by ACL"},
      {"foo", "main", own, "guessed", "Command foo not allowed by ACL"},
  };
  for (const Case& c : cases) {
    // The cases share one shell, and the accepted exit_for_relaunch near the top has already left
    // a request there. A refused call is therefore measured against the count before it, not
    // against zero.
    const int exits_before = static_cast<int>(shell_.exit_requests.size());
    // Every case sends an event name, because listen without one is refused for a different reason
    // than the one tested here.
    Result<Json> answer = call(c.cmd, {{"event", "navigate"}}, c.window, c.origin, c.key);
    const std::string where = c.cmd + " from " + c.window + " " + c.origin + " " + c.key;
    if (c.error) {
      ASSERT_FALSE(answer.ok()) << where;
      EXPECT_EQ(answer.error(), *c.error) << where;
      EXPECT_EQ(static_cast<int>(shell_.exit_requests.size()), exits_before) << where;
    } else {
      EXPECT_TRUE(answer.ok()) << where << ": " << answer.error();
    }
  }
}

// With both keys empty a plain comparison would find them equal, so an empty bridge key has to be
// refused as a case of its own.
TEST_F(PageCallTest, ABridgeWithoutAKeyHearsNoCall) {
  bridge_.key.clear();
  Result<Json> answer = call("exit_for_relaunch", Json::object(), "main", kAppOrigin, "");
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(shell_.exit_requests.empty());
}

TEST_F(PageCallTest, DeliversEventsOnlyWhileThePageListens) {
  // Emitting without a listener still succeeds; the event is dropped and not kept for a listener
  // that registers later.
  EXPECT_TRUE(app_.emit("navigate", "/search").ok());
  EXPECT_TRUE(shell_.delivered.empty());

  Result<Json> first = call("plugin:event|listen",
                            {{"event", "navigate"}, {"target", {{"kind", "Any"}}}, {"handler", 1}});
  Result<Json> second = call("plugin:event|listen", {{"event", "navigate"}, {"handler", 2}});
  ASSERT_TRUE(first.ok() && second.ok());
  // Each listener needs its own id, since unlisten removes by id and both listen to the same
  // event.
  EXPECT_NE(first.value(), second.value());

  EXPECT_TRUE(app_.emit("navigate", "/search").ok());
  // Nobody listens for this event, so it must add nothing to the single delivery checked next.
  EXPECT_TRUE(app_.emit("trigger-text-select", "").ok());
  // Two listeners are registered but one delivery is expected: an event goes once to the window,
  // not once per listener.
  ASSERT_EQ(shell_.delivered.size(), 1u);
  EXPECT_EQ(shell_.delivered[0].window_label, "main");
  EXPECT_EQ(shell_.delivered[0].event, "navigate");
  EXPECT_EQ(shell_.delivered[0].payload, "/search");

  EXPECT_TRUE(
      call("plugin:event|unlisten", {{"event", "navigate"}, {"eventId", first.value()}}).ok());
  EXPECT_TRUE(app_.emit("navigate", "/a").ok());
  EXPECT_EQ(shell_.delivered.size(), 2u);  // the second listener still hears it
  EXPECT_TRUE(
      call("plugin:event|unlisten", {{"event", "navigate"}, {"eventId", second.value()}}).ok());
  // Removing the same id a second time is answered as a success, so the page may repeat an
  // unlisten without handling an error.
  EXPECT_TRUE(
      call("plugin:event|unlisten", {{"event", "navigate"}, {"eventId", second.value()}}).ok());
  EXPECT_TRUE(app_.emit("navigate", "/b").ok());
  EXPECT_EQ(shell_.delivered.size(), 2u);
}

// The only listener is in window "main". An emission aimed at another window or at the app is
// still answered as a success, so the answer does not tell the page whether anything was
// delivered.
TEST_F(PageCallTest, PageEmissionsReachThePageWhenTheyTargetWindowMain) {
  EXPECT_TRUE(call("plugin:event|listen", {{"event", "ping"}}).ok());
  struct Case {
    std::string cmd;
    Json target;
    bool delivered;
  };
  // A null target stands for a call without any "target" argument, as plain emit makes it; the
  // loop then leaves the field out instead of sending null.
  const std::vector<Case> cases = {
      {"plugin:event|emit", nullptr, true},
      {"plugin:event|emit_to", {{"kind", "Any"}}, true},
      {"plugin:event|emit_to", {{"kind", "AnyLabel"}, {"label", "main"}}, true},
      {"plugin:event|emit_to", {{"kind", "WebviewWindow"}, {"label", "main"}}, true},
      {"plugin:event|emit_to", {{"kind", "Window"}, {"label", "other"}}, false},
      {"plugin:event|emit_to", {{"kind", "App"}}, false},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that the expected count is 0 or 1 and does not build up over the
    // table.
    shell_.delivered.clear();
    Json args = {{"event", "ping"}, {"payload", {{"n", 1}}}};
    if (!c.target.is_null()) args["target"] = c.target;
    Result<Json> answer = call(c.cmd, args);
    ASSERT_TRUE(answer.ok()) << c.target.dump() << ": " << answer.error();
    EXPECT_EQ(answer.value(), nullptr);
    ASSERT_EQ(shell_.delivered.size(), c.delivered ? 1u : 0u) << c.target.dump();
    if (c.delivered) {
      // The payload has to arrive as the same JSON object, not turned into text.
      EXPECT_EQ(shell_.delivered[0].payload, (Json{{"n", 1}}));
    }
  }
}

// The handler is given and only the event name is missing. The error must contain the command, so
// that the page can tell which call failed.
TEST_F(PageCallTest, EventCallsWithoutAnEventNameAreRefused) {
  for (const char* cmd : {"plugin:event|listen", "plugin:event|emit", "plugin:event|unlisten"}) {
    Result<Json> answer = call(cmd, {{"handler", 1}});
    ASSERT_FALSE(answer.ok()) << cmd;
    EXPECT_NE(answer.error().find(cmd), std::string::npos);
  }
}

TEST_F(PageCallTest, AnswersTheReadOnlyQueriesFromTheIdentityAndTheWindow) {
  // These values are set on the fake window and must come back through the bridge. A size becomes
  // an object with width and height, here 1920 and 1040, and a position one with x and y. The
  // title comes from the fixture's settings.
  main_->state.maximized = true;
  main_->state.minimized = false;
  main_->state.inner = {1920, 1040};
  main_->state.outer_position = {0, 0};
  main_->state.scale_factor = 2.0;
  const std::vector<std::pair<std::string, Json>> cases = {
      {"plugin:app|name", "querrin_app"},
      {"plugin:app|version", "0.1.0"},
      {"plugin:app|identifier", "com.tovaris.querrin"},
      {"plugin:window|title", "Querrin"},
      {"plugin:window|is_maximized", true},
      {"plugin:window|is_minimized", false},
      {"plugin:window|inner_size", {{"width", 1920}, {"height", 1040}}},
      {"plugin:window|outer_position", {{"x", 0}, {"y", 0}}},
      {"plugin:window|scale_factor", 2.0},
  };
  for (const auto& [cmd, expected] : cases) {
    Result<Json> answer = call(cmd, {{"label", "main"}});
    ASSERT_TRUE(answer.ok()) << cmd << ": " << answer.error();
    EXPECT_EQ(answer.value(), expected) << cmd;
  }
}

TEST_F(PageCallTest, WindowQueriesReportMissingWindowsAndFailedQueries) {
  // An unknown label is an error; the query does not fall back to the window that called.
  Result<Json> missing = call("plugin:window|title", {{"label", "nowhere"}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "window not found");

  // The failure is set on window "main" and the call below names no label, so the error also shows
  // that a query without a label goes to "main".
  main_->failing.insert("is_focused");
  Result<Json> failed = call("plugin:window|is_focused");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "is_focused failed");
}

}  // namespace
}  // namespace querrin::testing
