#pragma once
// Pages opened with window.open (downloads, server files): each gets a plain window with a web view
// of its own, with no bridge and no content shared with the view that opened it.
#include <webkit2/webkit2.h>

namespace querrin::gtk {

void connect_popups(WebKitWebView* opener, WebKitWebContext* context);

}  // namespace querrin::gtk
