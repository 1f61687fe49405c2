#pragma once
// The notification-area icon with its menu.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace querrin {

// Raw 8-bit RGBA pixels, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  const std::uint8_t* pixels =
      nullptr;  // width * height * 4 bytes, owned elsewhere (constant data)
};

struct TrayMenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

enum class MouseButton { Left, Right, Middle };

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;  // meaningful for Click and DoubleClick only
};

struct TraySpec {
  std::string id;
  RgbaImage icon;
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  bool menu_on_left_click = false;  // false: only the secondary button opens the menu
  std::function<void(const std::string& item_id)> on_menu;
  std::function<void(const TrayIconEvent&)> on_icon;
};

}  // namespace querrin
