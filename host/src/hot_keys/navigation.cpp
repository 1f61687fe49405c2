#include "hot_keys/navigation.h"

namespace querrin {

void bring_to_front(Window& window) {
  if (auto minimized = window.is_minimized(); minimized && minimized.value()) window.unminimize();
  window.show();
  window.set_focus();
  window.set_always_on_top(true);
  window.set_always_on_top(false);
}

void navigate_to_route(App& app, const std::string& route) {
  Window* window = app.shell.window(kMainWindowLabel);
  if (!window) return;
  bring_to_front(*window);
  app.emit("navigate", route);
  app.emit("trigger-text-select", "");
}

void hide_main_window(App& app) {
  if (Window* window = app.shell.window(kMainWindowLabel)) window->hide();
}

}  // namespace querrin
