#pragma once
// The tray icon's and window "main"'s handlers: show/hide from the tray, exit, close-to-tray.
#include <string>

#include "app/app.h"
#include "shell/tray.h"
#include "shell/window.h"

namespace querrin {

inline constexpr const char* kTrayId = "main-tray";
inline constexpr const char* kTrayTooltip = "QuerrinNative";
inline constexpr const char* kShowHideItem = "show_hide";
inline constexpr const char* kQuitItem = "quit";

// Hides a window that shows (visible, not minimised); otherwise restores it, shows, maximises and
// focuses it. Failed queries count as "no"; failed operations are ignored.
void toggle_main_window(App& app);

// "quit" ends the program with code 0, "show_hide" toggles the window, other ids do nothing.
void on_tray_menu_event(App& app, const std::string& item_id);

// Only a double click of the primary button acts: it toggles the window.
void on_tray_icon_event(App& app, const TrayIconEvent& event);

// A close request is prevented and the window hidden instead, so the page keeps its state.
void on_main_window_event(Window& window, WindowEvent& event);

TraySpec main_tray_spec(App& app);

}  // namespace querrin
