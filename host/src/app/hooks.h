#pragma once
// The program's handlers that the run sequence installs; each is defined beside the feature it
// belongs to (setup/, hot_keys/).
#include "app/app.h"
#include "shell/result.h"
#include "shell/shortcut.h"

namespace querrin {

// The setup hook: runs once after window "main" exists (config, tray, hot keys, close-to-tray).
Result<> setup_app(App& app);

// The one handler of the global-shortcut facility, for every registered shortcut.
void handle_hotkey(App& app, const Shortcut& shortcut, KeyState state);

}  // namespace querrin
