/*
 * Builds the Context from fixed values: the identity, one window loading index.html, and the
 * default icon, set on both window and context.
 */
#include "context/context.h"

#include "app/app.h"
#include "context/default_icon.h"

namespace querrin {

Context build_context() {
  Context context;
  context.identity = {"querrin_app", "0.1.0", "com.tovaris.querrin"};
  // A reference, so the settings below land in the returned context.
  WindowSettings& window = context.main_window;
  window.label = kMainWindowLabel;
  window.url = "index.html";
  window.title = "Querrin";
  window.width = 1600;
  window.height = 900;
  window.center = true;
  window.maximized = true;
  window.icon = default_icon();
  context.default_icon = default_icon();
  return context;
}

}  // namespace querrin
