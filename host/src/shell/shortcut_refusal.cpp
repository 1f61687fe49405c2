/*
 * Words the refusal of a shortcut, naming the key only when the keyboard layout lacks it.
 */
#include "shell/shortcut_refusal.h"

namespace querrin {
namespace {

std::string key_name(Key key) {
  if (key == Key::Backquote) return "`";
  // Relies on Key listing A to Z first and in order: Key::C is 2, and 'A' + 2 is 'C'.
  return std::string(1, static_cast<char>('A' + static_cast<int>(key)));
}

}  // namespace

std::string shortcut_refusal_text(ShortcutRefusal refusal, const Shortcut& shortcut) {
  switch (refusal) {
    case ShortcutRefusal::AlreadyRegistered:
      return "HotKey already registered";
    case ShortcutRefusal::KeyNotOnLayout:
      return "the key " + key_name(shortcut.key) + " is not on the current keyboard layout";
  }
  return "HotKey already registered";
}

}  // namespace querrin
