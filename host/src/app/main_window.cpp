/*
 * Builds its answers and actions from single window operations that can each fail.
 */
#include "app/main_window.h"

namespace querrin {

bool reports_minimized(const Window& window) {
  auto minimized = window.is_minimized();
  // Success is tested before the value is read, as a failed result holds no value.
  return minimized && minimized.value();
}

bool is_showing(const Window& window) {
  auto visible = window.is_visible();
  return visible && visible.value() && !reports_minimized(window);
}

void bring_to_front(Window& window) {
  // Restoring and showing come before the focus request, which needs a window that can take it.
  if (reports_minimized(window)) ignore_failure(window.unminimize(), kWindowOutlivesItsLoop);
  ignore_failure(window.show(), kWindowOutlivesItsLoop);
  ignore_failure(window.set_focus(), kWindowOutlivesItsLoop);
  ignore_failure(window.set_always_on_top(true), kWindowOutlivesItsLoop);
  ignore_failure(window.set_always_on_top(false), kWindowOutlivesItsLoop);
}

}  // namespace querrin
