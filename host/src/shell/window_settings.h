#pragma once
// How the shell creates a window when its event loop starts.
#include <string>

#include "shell/tray.h"

namespace querrin {

struct WindowSettings {
  std::string label;
  std::string url;  // start page, relative to the program's own origin (start_page_address)
  std::string title;
  int width = 800;  // logical pixels
  int height = 600;
  bool center = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool resizable = true;
  RgbaImage icon;
};

}  // namespace querrin
