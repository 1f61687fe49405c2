#pragma once
// What a hot key does to window "main" and the page: bring the window forward without maximising
// it (bring_to_front), and tell the page where to go.
#include <string>

#include "app/app.h"
#include "shell/json.h"

namespace querrin {

// With window "main": brings it forward, then emits `event` with `payload` and
// "trigger-text-select"; a failed emission is ignored. Without the window nothing happens.
void bring_forward_and_emit(App& app, const std::string& event, const Json& payload);

// bring_forward_and_emit with "navigate" and the route.
void navigate_to_route(App& app, const std::string& route);

// The repeat press of the same item: hides window "main" if it exists; a failure is ignored.
void hide_main_window(App& app);

}  // namespace querrin
