#include "shell/gtk/outside_drops.h"

namespace querrin::gtk {
namespace {

// A drag started in this process names its source widget; one from another program names none.
// Plain text from another program still drops into the page's text fields.
bool is_outside_file_or_link(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context)) return false;
  static const GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
  }
  return false;
}

// Answering the motions with no action shows the refusal while the user still drags; returning
// TRUE keeps WebKit's own handlers, which would take the drop, from running.
gboolean on_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!is_outside_file_or_link(context)) return FALSE;
  gdk_drag_status(context, GdkDragAction(0), time);
  return TRUE;
}

gboolean on_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!is_outside_file_or_link(context)) return FALSE;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

}  // namespace

void refuse_outside_drops(WebKitWebView* view) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), nullptr);
}

}  // namespace querrin::gtk
