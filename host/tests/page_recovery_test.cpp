// Window "main" after its page's web process ended: loaded again once, then the stopped page
// when it ends again within 30 s of that reload.
#include "app/page_recovery.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

using std::chrono::seconds;
using Kind = PageRecovery::Kind;

TEST(PageRecovery, ReloadsOnceAndStopsWhenTheReloadEndsWithin30Seconds) {
  const struct {
    const char* name;
    // Times count from the first end, not from the previous one, so {0, 31, 40} means gaps of 31 s
    // and 9 s.
    std::vector<int> ends_at;  // seconds after the first end
    // The limit is exclusive: a gap of 29 s stops the client and one of 30 s reloads it. The gap
    // runs from the latest reload, so in {0, 31, 40} the end at 40 comes 9 s after the second
    // reload and stops it. Once stopped it stays so: in {0, 1, 100} even 99 quiet seconds bring no
    // reload.
    std::vector<Kind> shown;
  } cases[] = {
      {"one end", {0}, {Kind::LoadClientAgain}},
      {"again soon after the reload", {0, 29}, {Kind::LoadClientAgain, Kind::ShowStopped}},
      {"again long after the reload",
       {0, 30, 90},
       {Kind::LoadClientAgain, Kind::LoadClientAgain, Kind::LoadClientAgain}},
      {"soon after a later reload",
       {0, 31, 40},
       {Kind::LoadClientAgain, Kind::LoadClientAgain, Kind::ShowStopped}},
      {"stopped stays stopped",
       {0, 1, 100},
       {Kind::LoadClientAgain, Kind::ShowStopped, Kind::ShowStopped}},
  };
  for (const auto& c : cases) {
    FakeShell shell;
    // The history of earlier ends lives in this object, so each case needs a new one.
    PageRecoveries recoveries;
    // Time is passed in as a value, so gaps of up to 60 s are tested without waiting.
    const auto start = std::chrono::steady_clock::time_point{} + seconds(1000);
    std::vector<Kind> shown;
    for (int at : c.ends_at) {
      const PageRecovery next =
          recoveries.after_page_ended(shell, "it crashed", start + seconds(at));
      shown.push_back(next.kind);
      // The page text is filled only when the client is stopped; for a reload it must be empty.
      EXPECT_EQ(next.stopped_page.empty(), next.kind == Kind::LoadClientAgain) << c.name;
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    ASSERT_EQ(shell.out_lines.size(), c.ends_at.size()) << c.name;
    EXPECT_EQ(shell.out_lines.front(),
              "The client's web process ended (it crashed): loading the client again");
  }
}

TEST(PageRecovery, TheStoppedPageSaysHowToRestartInBothLanguagesWithoutScript) {
  FakeShell shell;
  PageRecoveries recoveries;
  const auto now = std::chrono::steady_clock::now();
  // The result is not needed; this first end uses up the reload, so that the next one, 5 s later,
  // yields the stopped page.
  recoveries.after_page_ended(shell, "it crashed", now);
  const PageRecovery stopped = recoveries.after_page_ended(shell, "it crashed", now + seconds(5));
  ASSERT_EQ(stopped.kind, Kind::ShowStopped);
  EXPECT_NE(stopped.stopped_page.find("The Querrin client stopped"), std::string::npos);
  EXPECT_NE(stopped.stopped_page.find("客户端已停止运行"), std::string::npos);
  EXPECT_NE(stopped.stopped_page.find("Exit"), std::string::npos);
  // The page must be readable as plain markup, so its restart advice does not depend on script
  // running.
  EXPECT_EQ(stopped.stopped_page.find("<script"), std::string::npos);
  EXPECT_EQ(shell.out_lines.back(),
            "The client's web process ended (it crashed) again within 30 s of loading it again: "
            "the client stopped; restart the program (Exit in its tray menu, then start Querrin "
            "again)");
}

}  // namespace
}  // namespace querrin::testing
