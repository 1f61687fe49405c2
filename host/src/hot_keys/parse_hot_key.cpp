#include "hot_keys/parse_hot_key.h"

#include <string>

namespace querrin {
namespace {

// Lower-cases a part for comparison with the grammar's words. Only ASCII letters and the Kelvin
// sign (U+212A, which lower-cases to "k") can lower-case into the ASCII words the grammar knows;
// every other character stays as it is and so never matches.
std::string lower_for_grammar(std::string_view part) {
  std::string lowered;
  lowered.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c >= 'A' && c <= 'Z') {
      lowered += static_cast<char>(c - 'A' + 'a');
    } else if (part.substr(i, 3) == "\xE2\x84\xAA") {
      lowered += 'k';
      i += 2;
    } else {
      lowered += c;
    }
  }
  return lowered;
}

std::optional<std::uint8_t> modifier_of(std::string_view word) {
  if (word == "ctrl" || word == "control") return kControl;
  if (word == "alt") return kAlt;
  if (word == "shift") return kShift;
  if (word == "win" || word == "cmd" || word == "super" || word == "meta") return kSuper;
  return std::nullopt;
}

std::optional<Key> key_of(std::string_view word) {
  if (word.size() != 1) return std::nullopt;
  if (word[0] >= 'a' && word[0] <= 'z') return static_cast<Key>(word[0] - 'a');
  if (word[0] == '`') return Key::Backquote;
  return std::nullopt;
}

}  // namespace

std::optional<Shortcut> parse_hot_key(std::string_view text) {
  std::uint8_t modifiers = 0;
  std::optional<Key> key;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    const std::string word = lower_for_grammar(text.substr(start, plus - start));
    if (auto modifier = modifier_of(word)) {
      modifiers |= *modifier;
    } else {
      key = key_of(word);  // an unknown part leaves no key
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (!key) return std::nullopt;
  return Shortcut{modifiers, *key};
}

}  // namespace querrin
