// Registering the configured hot keys: one line per item, failures skipped, list order kept.
#include <gtest/gtest.h>

#include "hot_keys/register_hot_keys.h"
#include "shell/shortcut_refusal.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

// Only the shortcut text varies between items; the other two fields are fixed, since no expected
// line depends on them.
HotKeyItem item(const std::string& hot_key) { return {"default_page", hot_key, "localhost/"}; }

// "CTRL+K" parses to the same Shortcut as "ctrl+k", so it is refused as already registered even
// though the texts differ. The lines quote each text as it was configured, not in a normalised
// form.
TEST(RegisterHotKeys, ReportsEveryItemInOrderAndSkipsTheBadOnes) {
  FakeShell shell;
  // Makes the fake shell refuse "win+e" as if another program held it. Both this and the repeated
  // "CTRL+K" must end in the same message.
  shell.taken_by_others = {Shortcut{kSuper, Key::E}};
  register_hot_keys(shell,
                    std::vector<HotKeyItem>{item("ctrl+k"), item("ctrl+space"), item("CTRL+K"),
                                            item("win+e"), item("Alt+Shift+`")});
  EXPECT_EQ(shell.out_lines,
            (std::vector<std::string>{
                "Successfully registered hotkey: ctrl+k",
                "Failed to parse shortcut: ctrl+space",
                "Failed to register hotkey 'CTRL+K': HotKey already registered. Continuing with "
                "other hotkeys...",
                "Failed to register hotkey 'win+e': HotKey already registered. Continuing with "
                "other hotkeys...",
                "Successfully registered hotkey: Alt+Shift+`",
            }));
  // The last item is registered although three before it failed, which shows that a failure ends
  // only its own item.
  EXPECT_EQ(shell.registered, (std::vector<Shortcut>{Shortcut{kControl, Key::K},
                                                     Shortcut{kAlt | kShift, Key::Backquote}}));
}

// Both items parse, so both refusals come from the shell. The reason must survive up to the
// printed line, because a key the layout lacks calls for a different remedy than a shortcut
// someone else holds.
TEST(RegisterHotKeys, AKeyMissingFromTheLayoutIsToldApartFromAHeldOne) {
  FakeShell shell;
  shell.missing_from_layout = {Key::Backquote};
  shell.taken_by_others = {Shortcut{kControl | kAlt, Key::Q}};
  register_hot_keys(shell, std::vector<HotKeyItem>{item("ctrl+`"), item("ctrl+alt+q")});
  EXPECT_EQ(shell.out_lines,
            (std::vector<std::string>{
                "Failed to register hotkey 'ctrl+`': the key ` is not on the current keyboard "
                "layout. Continuing with other hotkeys...",
                "Failed to register hotkey 'ctrl+alt+q': HotKey already registered. Continuing "
                "with other hotkeys...",
            }));
  EXPECT_TRUE(shell.registered.empty());
}

// Only the key is named, without its modifiers: Alt+Shift+Z gives "Z", in upper case, and
// Backquote gives the character itself. The text for a held shortcut names no key.
TEST(ShortcutRefusal, NamesTheMissingKeyAsTheShortcutTextWritesIt) {
  const struct {
    ShortcutRefusal refusal;
    Shortcut shortcut;
    const char* text;
  } cases[] = {
      {ShortcutRefusal::AlreadyRegistered, {kControl, Key::K}, "HotKey already registered"},
      {ShortcutRefusal::KeyNotOnLayout,
       {kControl, Key::Backquote},
       "the key ` is not on the current keyboard layout"},
      {ShortcutRefusal::KeyNotOnLayout,
       {kAlt | kShift, Key::Z},
       "the key Z is not on the current keyboard layout"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortcut_refusal_text(c.refusal, c.shortcut), c.text);
  }
}

// An absent list and an empty one are different inputs: std::nullopt prints the skip line, while
// an empty vector prints nothing.
TEST(RegisterHotKeys, AbsentListIsReportedAndEmptyListIsSilent) {
  FakeShell absent;
  register_hot_keys(absent, std::nullopt);
  EXPECT_EQ(absent.out_lines,
            std::vector<std::string>{"No hotkeys configured, skipping hotkey registration"});

  FakeShell empty;
  register_hot_keys(empty, std::vector<HotKeyItem>{});
  EXPECT_TRUE(empty.out_lines.empty());
  // The log must be empty too, so an empty list leads to no recorded shell call at all, not merely
  // to no output.
  EXPECT_TRUE(empty.log.empty());
}

}  // namespace
}  // namespace querrin::testing
