#pragma once
// Pages opened with window.open (downloads, links of previewed documents): each gets a plain window
// with a web view of its own, with no bridge and no content shared with the view that opened it. A
// window opened at a download address (one carrying the access token) is never shown: whatever the
// server answers is saved as a download, and the window closes when the download is over.
#include <webkit2/webkit2.h>

namespace querrin::gtk {

void connect_popups(WebKitWebView* opener, WebKitWebContext* context);

}  // namespace querrin::gtk
