// One instance per data folder: the id a folder stands for, and what a start does with the claim
// of it (goes on, hands over to the running instance and ends, or runs alone without a bus).
#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "app/run.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

const std::string kApp = "com.tovaris.querrin";

TEST(InstanceId, OneFolderOneIdThatTheBusAccepts) {
  // The hash is fixed (FNV-1a, 64 bits): a start of another build must find the same id.
  EXPECT_EQ(instance_id_for(kApp, "/home/user/.local/share/com.tovaris.querrin"),
            "com.tovaris.querrin.profile_165ad87cbcc66891");
  // Equal input must give an equal id, or a second start would not meet the first one.
  EXPECT_EQ(instance_id_for(kApp, "/tmp/a"), instance_id_for(kApp, "/tmp/a"));

  // The folder is hashed as text: "/tmp/a" and "/tmp/a/" count as two folders, and upper and lower
  // case differ. Spaces, "ü" and the empty text do no harm to the name, since only hexadecimal
  // digits of the hash enter it.
  const std::vector<std::string> folders = {
      "/tmp/a", "/tmp/b", "/tmp/a/", "/tmp/A", "", "/home/ü ser/.local/share/x-y.z", "/9"};
  std::set<std::string> ids;
  // Elements of letters, digits and "_", none starting with a digit, joined by ".".
  const std::regex bus_name(R"([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)+)");
  for (const std::string& folder : folders) {
    const std::string id = instance_id_for(kApp, folder);
    EXPECT_TRUE(std::regex_match(id, bus_name)) << id;
    // D-Bus allows at most 255 characters in a bus name.
    EXPECT_LE(id.size(), 255u) << id;
    ids.insert(id);
  }
  // The set drops duplicates, so equal sizes mean that no two folders share an id.
  EXPECT_EQ(ids.size(), folders.size());
}

// Hooks that only count the setups. The counter is held by reference and must outlive the run.
RunHooks quiet_hooks(int& setups) {
  RunHooks hooks;
  hooks.setup = [&setups](App&) -> Result<> {
    ++setups;
    return {};
  };
  hooks.start_delayed_exit = [] {};
  return hooks;
}

TEST(InstanceClaim, AStartGoesOnOnlyWhenItHoldsItsUsableFolderOrHasNoBus) {
  const std::string folder = "/home/user/.local/share/com.tovaris.querrin";
  struct Case {
    const char* name;
    Result<std::string> data_folder;
    Result<InstanceClaim> claim;
    int exit_code;  // -1: the fake loop's own code, so the program ran
    std::vector<std::string> out, err;
  };
  // Only a missing bus lets the program go on after a failed claim, with a note on standard
  // output. For the two unusable folders the prepared claim answer must not matter: "no data
  // folder" would end with 0 if its BroughtForward were looked at, but 1 is expected.
  const Case cases[] = {
      {"claimed", folder, InstanceClaim::Claimed, -1, {}, {}},
      {"brought forward",
       folder,
       InstanceClaim::BroughtForward,
       0,
       {"Querrin already runs on the data folder " + folder + ": brought its window forward"},
       {}},
      {"owner silent",
       folder,
       InstanceClaim::HeldButSilent,
       1,
       {},
       {"Querrin already runs on the data folder " + folder +
        ", but it did not answer the request to come forward"}},
      {"no session bus",
       folder,
       fail("no session bus"),
       -1,
       {"Running without the one-instance check: no session bus"},
       {}},
      {"no data folder",
       fail("cannot create /x: Permission denied"),
       InstanceClaim::BroughtForward,
       1,
       {},
       {"cannot create /x: Permission denied"}},
      {"read-only data folder",
       fail("the data folder /x is read-only: Read-only file system"),
       InstanceClaim::Claimed,
       1,
       {},
       {"the data folder /x is read-only: Read-only file system"}},
  };
  for (const Case& c : cases) {
    FakeShell shell;
    shell.data_folder_answer = c.data_folder;
    shell.claim_answer = c.claim;
    int setups = 0;
    EXPECT_EQ(run(shell, quiet_hooks(setups)), c.exit_code) << c.name;
    EXPECT_EQ(shell.out_lines, c.out) << c.name;
    EXPECT_EQ(shell.err_lines, c.err) << c.name;
    // The fake loop returns -1 when nobody requested an exit, so this code shows that the loop was
    // reached.
    const bool ran = c.exit_code == -1;
    EXPECT_EQ(shell.builder.has_value(), ran) << c.name;
    EXPECT_EQ(setups, ran ? 1 : 0) << c.name;
    // The fake notes the id before it answers, so a claim that fails for lack of a bus is listed
    // too. The list is empty only when the folder failed, because the id is derived from the
    // folder.
    EXPECT_EQ(shell.claimed_ids, c.data_folder
                                     ? std::vector<std::string>{instance_id_for(kApp, folder)}
                                     : std::vector<std::string>{})
        << c.name;
  }
}

TEST(InstanceClaim, ALaterStartBringsTheHiddenWindowForwardWithoutSettingUpAgain) {
  FakeShell shell;
  int setups = 0;
  // The checks run inside the loop, since the window and the handler for later starts belong to a
  // program that is running.
  shell.during_loop = [](FakeShell& s) {
    FakeWindow& window = *s.fake_window("main");
    window.state.visible = false;
    window.state.minimized = true;
    window.state.maximized = true;
    s.log.clear();
    // Calls the handler that the program handed over with its claim, as the bus would for a second
    // start.
    s.start_again();
    // No maximize here, unlike the tray's way of showing the window: its size state stays as the
    // user left it. Always-on-top is switched on and straight off again, so the window does not
    // remain above the others.
    EXPECT_EQ(s.log, (std::vector<std::string>{"window main: unminimize", "window main: show",
                                               "window main: set_focus",
                                               "window main: set_always_on_top(true)",
                                               "window main: set_always_on_top(false)"}));
    EXPECT_TRUE(window.state.visible && window.state.focused && window.state.maximized);
  };
  run(shell, quiet_hooks(setups));
  EXPECT_EQ(setups, 1);
  EXPECT_TRUE(shell.out_lines.empty());
}

}  // namespace
}  // namespace querrin::testing
