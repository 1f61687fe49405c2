// The shortcut grammar: modifiers anywhere and repeatable, the last non-modifier part decides.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hot_keys/parse_hot_key.h"

namespace querrin {
namespace {

// An empty shortcut means the whole text must be refused. Comparing the two optionals checks
// refusal and parsed value in a single EXPECT_EQ.
struct ParseCase {
  std::string text;
  std::optional<Shortcut> shortcut;
};

// Modifiers are bits in one mask, so their order is lost and naming one twice, as in
// "ctrl+control+alt+k", gives the same value as naming it once.
constexpr std::uint8_t kCtrlAlt = kControl | kAlt;

TEST(ParseHotKey, FollowsTheGrammar) {
  // In "ctrl+a+b" the later b replaces a, while in "ctrl+k+foo" the last part is no key, so the k
  // before it does not count. Spaces are not trimmed: " ctrl" is an unknown part and leaves the
  // modifiers at 0, and " k" is no key.
  const ParseCase cases[] = {
      {"ctrl+alt+k", Shortcut{kCtrlAlt, Key::K}},
      {"alt+ctrl+k", Shortcut{kCtrlAlt, Key::K}},
      {"K+CTRL+ALT", Shortcut{kCtrlAlt, Key::K}},
      {"ctrl+control+alt+k", Shortcut{kCtrlAlt, Key::K}},
      {"Control+Shift+Z", Shortcut{kControl | kShift, Key::Z}},
      {"k", Shortcut{0, Key::K}},
      {"a", Shortcut{0, Key::A}},
      {"win+e", Shortcut{kSuper, Key::E}},
      {"cmd+e", Shortcut{kSuper, Key::E}},
      {"SUPER+e", Shortcut{kSuper, Key::E}},
      {"meta+e", Shortcut{kSuper, Key::E}},
      {"ctrl+`", Shortcut{kControl, Key::Backquote}},
      {"ctrl+a+b", Shortcut{kControl, Key::B}},
      {"foo+ctrl+k", Shortcut{kControl, Key::K}},
      {" ctrl+k", Shortcut{0, Key::K}},
      {"ctrl+\xE2\x84\xAA", Shortcut{kControl, Key::K}},  // Kelvin sign lower-cases to "k"
      {"ctrl+k+foo", std::nullopt},
      {"ctrl+alt", std::nullopt},
      {"", std::nullopt},
      {"ctrl+", std::nullopt},
      {"ctrl++k+", std::nullopt},
      {"ctrl++k", Shortcut{kControl, Key::K}},  // an empty part before the key has no effect
      {"ctrl+1", std::nullopt},
      {"ctrl + k", std::nullopt},
      {"ctrl+space", std::nullopt},
      {"ctrl+f1", std::nullopt},
      {"ctrl+shift+up", std::nullopt},
      {"ctrl+kk", std::nullopt},
      {"ctrl+\xC3\xA9", std::nullopt},  // é is a letter, but not one of a to z
      {"ctrl+~", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_hot_key(c.text), c.shortcut) << '"' << c.text << '"';
  }
}

TEST(ParseHotKey, EveryLetterMapsToItsOwnKey) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const auto lower = parse_hot_key(std::string(1, letter));
    const auto upper = parse_hot_key(std::string(1, static_cast<char>(letter - 'a' + 'A')));
    // Stops the test here, because the lines below read through the optional.
    ASSERT_TRUE(lower.has_value()) << letter;
    EXPECT_EQ(lower, upper) << letter;
    // Ties the enum to the alphabet: Key::A must be 0 and Key::Z 25, so reordering the letters or
    // inserting a key among them breaks this.
    EXPECT_EQ(static_cast<int>(lower->key), letter - 'a') << letter;
  }
}

}  // namespace
}  // namespace querrin
