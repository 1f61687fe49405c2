#include "hot_keys/navigation.h"

#include "app/main_window.h"

namespace querrin {

void bring_forward_and_emit(App& app, const std::string& event, const Json& payload) {
  Window* window = app.shell.window(kMainWindowLabel);
  if (!window) return;
  bring_to_front(*window);
  // A page that is not the client's, or not listening yet, misses the hot key: nothing to retry.
  constexpr const char* kMissedByThePage = "the page's events from a hot key are not retried";
  ignore_failure(app.emit(event, payload), kMissedByThePage);
  ignore_failure(app.emit("trigger-text-select", ""), kMissedByThePage);
}

void navigate_to_route(App& app, const std::string& route) {
  bring_forward_and_emit(app, "navigate", route);
}

void hide_main_window(App& app) {
  if (Window* window = app.shell.window(kMainWindowLabel)) {
    ignore_failure(window->hide(), kWindowOutlivesItsLoop);
  }
}

}  // namespace querrin
