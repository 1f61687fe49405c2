#pragma once
// Memory settings of the web engine for a client of one page that spends most of the day hidden
// in the tray: small caches, pressure thresholds at which the engine frees what it can, and the
// cached resources of the page given back while its window is hidden.
#include <webkit2/webkit2.h>

namespace querrin::gtk {

// Applies to the network process; must run before the first website data manager exists.
void configure_network_memory();

// The context for `data`, with the web process's memory pressure settings and cache model.
WebKitWebContext* new_memory_lean_context(WebKitWebsiteDataManager* data);

// Called as the window holding `view` hides to the tray.
void release_hidden_view_memory(WebKitWebView* view);

}  // namespace querrin::gtk
