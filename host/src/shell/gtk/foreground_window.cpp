// The process behind the active window on X11: _NET_ACTIVE_WINDOW of the root window (set by an
// EWMH window manager), that window's _NET_WM_PID, and the executable the PID runs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "shell/gtk/backend_parts.h"

namespace querrin::gtk {
namespace {

// Reads one 32-bit item of a window property; a window that vanished meanwhile gives no value
// (its X error is swallowed by the caller's handler).
std::optional<unsigned long> read_cardinal(Display* display, ::Window window, const char* name,
                                           Atom type) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return std::nullopt;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 1, False, type, &actual_type,
                                        &actual_format, &count, &remaining, &data);
  std::optional<unsigned long> value;
  if (status == Success && data && actual_type == type && actual_format == 32 && count == 1) {
    value = *reinterpret_cast<unsigned long*>(data);  // format 32 arrives as long
  }
  if (data) XFree(data);
  return value;
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

Result<ForegroundProcess> query_foreground_process() {
  // An own connection: the query runs rarely, and GDK's connection keeps its own error handling.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the X display");
  const auto previous_handler = XSetErrorHandler(ignore_x_error);
  const auto active =
      read_cardinal(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  std::optional<unsigned long> pid;
  if (active && *active != None) {
    pid = read_cardinal(display, static_cast<::Window>(*active), "_NET_WM_PID", XA_CARDINAL);
  }
  XSync(display, False);
  XSetErrorHandler(previous_handler);
  XCloseDisplay(display);
  if (!active || *active == None) return fail("no active window");
  if (!pid || *pid == 0) return fail("the active window names no process");

  const std::string link = "/proc/" + std::to_string(*pid) + "/exe";
  char target[4096];
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length < 0) return fail(link + ": " + std::strerror(errno));
  return ForegroundProcess{static_cast<std::int64_t>(*pid),
                           std::string(target, static_cast<std::size_t>(length))};
}

}  // namespace querrin::gtk
