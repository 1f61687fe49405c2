/*
 * Runs the start-up steps in a fixed order, where only a tray failure ends them early with an
 * error; refused hot keys and an absent main window do not.
 */
#include "setup/setup_app.h"

#include "app/hooks.h"
#include "config/config_lookup.h"
#include "hot_keys/register_hot_keys.h"
#include "setup/tray_and_window.h"

namespace querrin {

Result<> setup_app_with(App& app, const std::function<const Config&()>& configuration) {
  // Load config.json now, before anything else, so its diagnostic line comes first.
  configuration();

  if (auto tray = app.shell.create_tray(main_tray_spec(app)); !tray) return fail(tray.error());

  register_hot_keys(app.shell, configuration().hot_keys);

  if (Window* window = app.shell.window(kMainWindowLabel)) {
    // The captured pointer must stay valid for as long as the window can call this handler.
    window->on_event([window](WindowEvent& event) { on_main_window_event(*window, event); });
  }
  return {};
}

Result<> setup_app(App& app) {
  return setup_app_with(app, [&app]() -> const Config& { return CONFIG(app.shell); });
}

}  // namespace querrin
