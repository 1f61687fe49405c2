#pragma once
// The start-up script that gives the page of window "main" its `window.__QUERRIN_IPC__` object,
// and the handling of what that object posts.
#include <webkit2/webkit2.h>

#include <string>

#include "shell/shell.h"

namespace querrin::gtk {

inline constexpr const char* kScriptHandlerName = "querrin";

// The script for this run's key (hexadecimal digits only).
std::string bridge_script_source(const std::string& key);

// Answers one posted message: parses {key, cmd, args}, asks the handler, replies to the page.
void answer_page_message(const AppBuilder& builder, const std::string& window_label,
                         WebKitWebView* view, JSCValue* message, WebKitScriptMessageReply* reply);

// The origin ("scheme://host[:port]") of the page a view shows; "" when it shows none.
std::string page_origin(WebKitWebView* view);

}  // namespace querrin::gtk
