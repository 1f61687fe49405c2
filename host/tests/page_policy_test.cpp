// Window "main" stays on the client: which addresses its page may go to, how a refusal is reported,
// and which address a window opens for its start page.
#include <gtest/gtest.h>

#include "app/run.h"
#include "page_policy/own_page.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

TEST(PagePolicy, KeepsTheMainFrameOnTheOwnOriginAndLetsFramesHoldThePagesOwnDocuments) {
  // The last two columns are the same address asked twice, as a request and as a response for the
  // main frame. "about:" and "data:" addresses pass only as requests, so a frame may hold them but
  // the window itself may not. A blob passes both ways if its origin is the client's, though it is
  // not an own page address.
  const struct {
    const char* uri;
    bool own_page;
    bool request_allowed;
    bool main_frame_response_allowed;
  } cases[] = {
      {"querrin://localhost/", true, true, true},
      {"querrin://localhost/search?q=1#top", true, true, true},
      {"querrin://localhost", true, true, true},
      {"querrin://localhost?x", true, true, true},
      {"blob:querrin://localhost/4f1c-9a", false, true, true},
      {"about:srcdoc", false, true, false},
      {"about:blank", false, true, false},
      {"data:text/html,<p>x</p>", false, true, false},
      {"file:///home/user/notes.txt", false, false, false},
      {"http://127.0.0.1:8080/api/ver", false, false, false},
      {"https://example.com/", false, false, false},
      {"querrin://localhost.example/", false, false, false},
      {"querrin://localhost:8080/", false, false, false},
      {"querrin://localhost@example.com/", false, false, false},
      {"querrin://other/", false, false, false},
      {"blob:http://127.0.0.1:8080/4f1c", false, false, false},
      {"blob:querrin://localhost.example/4f1c", false, false, false},
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_own_page_address(c.uri), c.own_page) << c.uri;
    EXPECT_EQ(page_navigation_allowed({c.uri, false}), c.request_allowed) << c.uri;
    EXPECT_EQ(page_navigation_allowed({c.uri, true}), c.main_frame_response_allowed) << c.uri;
  }
}

// Four navigations give three lines, since the allowed one is not reported. The line carries the
// scheme only, because the rest of an address can hold a secret, like the token in the query here.
// Text without a scheme is reported as "unknown".
TEST(PagePolicy, ReportsARefusalByTheSchemeAloneAndAnAllowedNavigationNotAtAll) {
  FakeShell shell;
  EXPECT_TRUE(decide_page_navigation(shell, {"querrin://localhost/settings"}));
  EXPECT_FALSE(decide_page_navigation(shell, {"file:///tmp/dropped.txt"}));
  EXPECT_FALSE(decide_page_navigation(shell, {"http://s:80/download?Authorization=secret-token"}));
  EXPECT_FALSE(decide_page_navigation(shell, {"no address at all"}));
  EXPECT_EQ(shell.out_lines, (std::vector<std::string>{
                                 "Kept the window on the client: refused a navigation to a file "
                                 "address",
                                 "Kept the window on the client: refused a navigation to a http "
                                 "address",
                                 "Kept the window on the client: refused a navigation to a unknown "
                                 "address",
                             }));
}

// The index page and an empty name both open the root. A leading slash is optional and never
// doubled, so "settings" and "/welcome.html" each get exactly one slash after the host.
TEST(PagePolicy, StartPageOpensAtItsPathAndTheIndexAtTheRoot) {
  EXPECT_EQ(start_page_address("index.html"), "querrin://localhost/");
  EXPECT_EQ(start_page_address("/index.html"), "querrin://localhost/");
  EXPECT_EQ(start_page_address(""), "querrin://localhost/");
  EXPECT_EQ(start_page_address("settings"), "querrin://localhost/settings");
  EXPECT_EQ(start_page_address("/welcome.html"), "querrin://localhost/welcome.html");
}

TEST(PagePolicy, TheRunSequenceHandsThePolicyToTheShell) {
  FakeShell shell;
  RunHooks hooks;
  // An empty hook, so that a run which starts the delayed exit does not end the test process.
  hooks.start_delayed_exit = [] {};
  run(shell, hooks);
  // Checks the builder first and then the policy it holds, and stops the test if either is
  // missing, because both are used below.
  ASSERT_TRUE(shell.builder && shell.builder->page_navigation_policy);
  EXPECT_TRUE(shell.builder->page_navigation_policy({"querrin://localhost/search"}));
  EXPECT_FALSE(shell.builder->page_navigation_policy({"file:///tmp/dropped.txt"}));
  // Only the last line is compared, as run() may have printed lines of its own before it.
  EXPECT_EQ(shell.out_lines.back(),
            "Kept the window on the client: refused a navigation to a file address");
}

}  // namespace
}  // namespace querrin::testing
