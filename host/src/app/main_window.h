#pragma once
// Window "main" as the tray, the hot keys and a second start of the program see it: whether it
// shows, and bringing it forward.
#include "shell/window.h"

namespace querrin {

// Why the handlers drop the result of a window operation: it fails only when the event loop has
// ended, and then nothing is left to do about it.
inline constexpr const char* kWindowOutlivesItsLoop =
    "a window operation fails only once the event loop has ended";

// Visible and not minimised. A failed query counts as "no": a window whose visibility is unknown
// does not show, one whose minimised state is unknown is taken as not minimised.
bool is_showing(const Window& window);

// Minimised; a failed query counts as not minimised.
bool reports_minimized(const Window& window);

// Restores a minimised window, shows it, focuses it, and raises it by setting and at once clearing
// always-on-top; it keeps its size. Every step runs even when an earlier one failed.
void bring_to_front(Window& window);

}  // namespace querrin
