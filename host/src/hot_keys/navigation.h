#pragma once
// What a hot key does to window "main" and the page: bring the window forward without maximising
// it, and tell the page where to go.
#include <string>

#include "app/app.h"
#include "shell/window.h"

namespace querrin {

// Restores a minimised window, shows it, focuses it, and raises it by setting and at once clearing
// always-on-top. Every step runs even when an earlier one failed.
void bring_to_front(Window& window);

// With window "main": brings it forward, then emits "navigate" with the route and
// "trigger-text-select". Without the window nothing happens.
void navigate_to_route(App& app, const std::string& route);

// The repeat press of the same item: hides window "main" if it exists; a failure is ignored.
void hide_main_window(App& app);

}  // namespace querrin
