#pragma once
// Files and links dragged from other programs onto window "main": the page would open them in the
// window in place of the client. The window refuses them; drags inside the page (the launcher
// panel's tiles) start in this process and go on as before.
#include <webkit2/webkit2.h>

namespace querrin::gtk {

void refuse_outside_drops(WebKitWebView* view);

}  // namespace querrin::gtk
