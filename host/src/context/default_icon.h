#pragma once
// The default window icon, rendered from the application's SVG icon when the program is built.
#include <cstddef>

#include "shell/tray.h"

namespace querrin {

inline constexpr int kDefaultIconSide = 256;
inline constexpr std::size_t kDefaultIconBytes = kDefaultIconSide * kDefaultIconSide * 4;

// Raw straight-alpha RGBA, rows top to bottom.
extern const unsigned char kDefaultIconRgba[kDefaultIconBytes];

inline RgbaImage default_icon() { return {kDefaultIconSide, kDefaultIconSide, kDefaultIconRgba}; }

}  // namespace querrin
