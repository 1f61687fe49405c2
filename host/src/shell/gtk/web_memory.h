#pragma once
// Memory settings of the web engine for a client of one page that spends most of the day hidden
// in the tray: small caches, pressure thresholds at which the engine frees what it can, the
// cached resources of the page given back while its window is hidden, and scrollbars that cost
// nothing while nobody scrolls.
#include <webkit2/webkit2.h>

namespace querrin::gtk {

// Applies to the network process; must run before the first website data manager exists.
void configure_network_memory();

// The context for `data`, with the web process's memory pressure settings and cache model.
WebKitWebContext* new_memory_lean_context(WebKitWebsiteDataManager* data);

// Classic scrollbars instead of overlay ones, for every view; must run before the first view
// exists.
void use_classic_scrollbars();

// Turns compositing off for `view` where only a software rasteriser could draw it; call before
// its first load.
void avoid_software_compositing(WebKitWebView* view);

// Called as the window holding `view` hides to the tray.
void release_hidden_view_memory(WebKitWebView* view);

}  // namespace querrin::gtk
