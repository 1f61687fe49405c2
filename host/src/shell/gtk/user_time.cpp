/*
 * Keeps one process-wide time stamp: a query prefers the current GTK event's time and falls back
 * on the noted one.
 */
#include "shell/gtk/user_time.h"

#include <gtk/gtk.h>

namespace querrin::gtk {
namespace {
std::uint32_t noted = GDK_CURRENT_TIME;
}

void note_user_time(std::uint32_t time) { noted = time; }

std::uint32_t last_user_time() {
  const std::uint32_t current = gtk_get_current_event_time();
  return current != GDK_CURRENT_TIME ? current : noted;
}

}  // namespace querrin::gtk
