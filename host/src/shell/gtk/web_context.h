#pragma once
// The one web context of the program: persistent website data (local storage survives restarts),
// the program's own URI scheme serving the embedded page, and, for tests only, automation.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/asset_response.h"
#include "shell/result.h"

namespace querrin::gtk {

inline constexpr const char* kScheme = "querrin";

struct WebContextOptions {
  std::string app_identifier;  // names the data and cache folders
  std::function<AssetResponse(const std::string& path)> assets;
};

// The context, or an error when the data folders cannot be made.
Result<WebKitWebContext*> create_web_context(const WebContextOptions& options);

// Whether tests asked for WebDriver control (QUERRIN_TEST_AUTOMATION=1).
bool automation_requested();

}  // namespace querrin::gtk
