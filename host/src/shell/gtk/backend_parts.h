#pragma once
// The parts of the GTK backend that live in their own files beside this one: the tray icon
// (tray*.cpp), the global shortcuts (global_shortcut*.cpp), the foreground-window query
// (foreground_window*.cpp) and child processes (child_process.cpp). GtkShell uses them only
// through these declarations.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/process.h"
#include "shell/result.h"
#include "shell/shortcut.h"
#include "shell/tray.h"

namespace querrin::gtk {

// A tray icon on the desktop; destroying it removes the icon.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
};

Result<std::unique_ptr<TrayIcon>> create_tray_icon(const TraySpec& spec);

// The global-shortcut facility: every registered shortcut reports to the one handler given at
// creation (a press on the main thread; the release possibly from another thread).
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  virtual Result<> register_shortcut(const Shortcut& shortcut) = 0;
};

// Called after GTK is initialised.
std::unique_ptr<GlobalShortcuts> create_global_shortcuts(
    std::function<void(const Shortcut&, KeyState)> handler);

Result<ForegroundProcess> query_foreground_process();

// Runs a child process with GLib (child_process.cpp); the semantics of Shell::run_process.
Result<ProcessOutput> run_child_process(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout);

}  // namespace querrin::gtk
