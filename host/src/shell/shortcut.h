#pragma once
// A global shortcut as the shell registers it: a set of modifiers plus exactly one key.
#include <cstdint>

namespace querrin {

enum Modifier : std::uint8_t {
  kControl = 1 << 0,
  kAlt = 1 << 1,
  kShift = 1 << 2,
  kSuper = 1 << 3,  // the Windows / logo key
};

// The letters A to Z and the backquote key (US layout position).
enum class Key : std::uint8_t {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Backquote,
};

struct Shortcut {
  std::uint8_t modifiers = 0;  // bitwise or of Modifier
  Key key = Key::A;
  bool operator==(const Shortcut&) const = default;
};

enum class KeyState { Pressed, Released };

}  // namespace querrin
