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

struct WebDataFolders {
  std::string data;  // local storage and the rest of the persistent website data
  std::string cache;
};

// The folders for `app_identifier` (under QUERRIN_TEST_DATA_DIR when tests set it, else the
// user's XDG data and cache folders), made private to the user and resolved (absolute, links
// followed); an error when they cannot be made.
Result<WebDataFolders> web_data_folders(const std::string& app_identifier);

// The context, or an error when the data folders cannot be made.
Result<WebKitWebContext*> create_web_context(const WebContextOptions& options);

// Whether tests asked for WebDriver control (QUERRIN_TEST_AUTOMATION=1).
bool automation_requested();

}  // namespace querrin::gtk
