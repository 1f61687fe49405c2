#pragma once
// The setup hook in its order: configuration, tray icon, hot keys, close-to-tray.
#include <functional>

#include "app/app.h"
#include "config/config.h"
#include "shell/result.h"

namespace querrin {

// `configuration` answers the process-wide configuration (CONFIG for setup_app); its first call
// is what loads the file.
Result<> setup_app_with(App& app, const std::function<const Config&()>& configuration);

}  // namespace querrin
