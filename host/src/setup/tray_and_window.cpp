/*
 * Ties the tray icon, its menu and the main window's close request to showing, hiding and exit.
 * The callbacks in main_tray_spec hold a reference to the App, so the App must outlive the tray.
 * Each toggle looks the window up again, so a window that is gone just makes the toggle do
 * nothing.
 */
#include "setup/tray_and_window.h"

#include "app/main_window.h"

namespace querrin {

void toggle_main_window(App& app) {
  Window* window = app.shell.window(kMainWindowLabel);
  if (!window) return;
  if (is_showing(*window)) {
    ignore_failure(window->hide(), kWindowOutlivesItsLoop);
    return;
  }
  // Each step is tried even if an earlier one failed.
  if (reports_minimized(*window)) ignore_failure(window->unminimize(), kWindowOutlivesItsLoop);
  ignore_failure(window->show(), kWindowOutlivesItsLoop);
  ignore_failure(window->maximize(), kWindowOutlivesItsLoop);
  ignore_failure(window->set_focus(), kWindowOutlivesItsLoop);
}

void on_tray_menu_event(App& app, const std::string& item_id) {
  if (item_id == kQuitItem) {
    // When the request is not accepted, the program ends at once instead.
    if (!app.shell.request_exit(0)) app.shell.exit_now(0);
  } else if (item_id == kShowHideItem) {
    toggle_main_window(app);
  }
}

void on_tray_icon_event(App& app, const TrayIconEvent& event) {
  if (event.kind == TrayIconEvent::Kind::DoubleClick && event.button == MouseButton::Left) {
    toggle_main_window(app);
  }
}

void on_main_window_event(Window& window, WindowEvent& event) {
  if (event.kind() != WindowEvent::Kind::CloseRequested) return;
  event.prevent_close();
  ignore_failure(window.hide(), kWindowOutlivesItsLoop);
}

TraySpec main_tray_spec(App& app) {
  TraySpec spec;
  spec.id = kTrayId;
  spec.icon = app.default_icon;
  spec.tooltip = kTrayTooltip;
  spec.menu = {{kShowHideItem, "Show/Hide", true}, {kQuitItem, "Exit", true}};
  // A left double click is the toggle, so a left click must not open the menu.
  spec.menu_on_left_click = false;
  spec.on_menu = [&app](const std::string& item_id) { on_tray_menu_event(app, item_id); };
  spec.on_icon = [&app](const TrayIconEvent& event) { on_tray_icon_event(app, event); };
  return spec;
}

}  // namespace querrin
