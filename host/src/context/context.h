#pragma once
// The fixed description of the application that the shell starts with: identity, the one window and
// the default icon. The permission set and the asset table are constant tables of their own
// (permissions/, assets/).
#include <string>

#include "shell/tray.h"
#include "shell/window_settings.h"

namespace querrin {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct Context {
  AppIdentity identity;
  WindowSettings main_window;
  RgbaImage default_icon;
};

Context build_context();

}  // namespace querrin
